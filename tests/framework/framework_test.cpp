// Pieces of the framework and the placement base that need no running
// dialog, or only a bare one: file names, dialog units, sorted lists, the
// message box.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <algorithm>
#include <chrono>

#include "Catalogue.h"
#include "Controls.h"
#include "DialogHost.h"
#include "DialogTestSupport.h"
#include "PlacementDialog.h"
#include "PumpThrottle.h"
#include "WinApp.h"

namespace numbrado::test {
namespace {

TEST(FileNameFromPath, TakesTheTextAfterTheLastBackslash) {
  struct Row {
    const char* path;
    const char* name;
  };
  const Row rows[] = {
      {"C:\\src\\app\\NumbradoDlg.cpp", "NumbradoDlg.cpp"},
      {"NumbradoDlg.cpp", "NumbradoDlg.cpp"},
      {"/work/app/NumbradoDlg.cpp", "/work/app/NumbradoDlg.cpp"},  // no backslash: whole
      {"C:\\src\\", ""},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(FileNameFromPath(row.path), row.name);
  }
}

TEST(SourceFileName, IsTheBareNameWhateverTheSeparator) {
  for (const char* path : {"C:\\src\\app\\NumbradoDlg.cpp", "/work/main/app/NumbradoDlg.cpp",
                           "app/NumbradoDlg.cpp", "C:/mixed\\app/NumbradoDlg.cpp",
                           "NumbradoDlg.cpp"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(SourceFileName(path), "NumbradoDlg.cpp");
  }
}

TEST(DialogUnits, MapLikeAnEightPointDialogFontAt96Dpi) {
  struct Row {
    int units, x, y;
  };
  // 6 x 13 base units: x * 6 / 4 and y * 13 / 8, rounded half away from zero.
  const Row rows[] = {{0, 0, 0}, {1, 2, 2}, {4, 6, 7}, {7, 11, 11}, {129, 194, 210},
                      {320, 480, 520}, {-7, -11, -11}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.units);
    EXPECT_EQ(qt::DialogUnitsToPixelsX(row.units), row.x);
    EXPECT_EQ(qt::DialogUnitsToPixelsY(row.units), row.y);
  }
}

class SortedListTest : public DialogTest {};

TEST_F(SortedListTest, AddReturnsWherTheItemLandedInCaseInsensitiveOrder) {
  qt::DropDownList list(true, 21, nullptr);
  CComboBox combo(&list);
  const LotteryCatalogue catalogue = BuildCatalogue();
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    const int position = combo.AddString(catalogue[i].label);
    ASSERT_GE(position, 0);
    combo.SetItemData(position, static_cast<std::intptr_t>(i));
  }
  // The list shows the catalogue in the engine's sorted order.
  const std::vector<std::size_t> order = CatalogueListOrder(catalogue);
  ASSERT_EQ(combo.GetCount(), static_cast<int>(order.size()));
  for (int position = 0; position < combo.GetCount(); ++position) {
    SCOPED_TRACE(position);
    EXPECT_EQ(static_cast<std::size_t>(combo.GetItemData(position)), order[static_cast<std::size_t>(position)]);
  }

  qt::DropDownList names(true, 21, nullptr);
  CComboBox algorithms(&names);
  EXPECT_EQ(algorithms.AddString("Numerical Recipes Minimal"), 0);
  EXPECT_EQ(algorithms.AddString("Numerical Recipes Recommended"), 1);
  EXPECT_EQ(algorithms.AddString("Standard"), 2);
  EXPECT_EQ(algorithms.AddString("apple"), 0);  // case does not count
}

TEST_F(SortedListTest, SelectionOutsideTheListClearsItAndBadPositionsSayErr) {
  qt::DropDownList list(true, 21, nullptr);
  CComboBox combo(&list);
  combo.AddString("b");
  combo.AddString("a");
  EXPECT_EQ(combo.SetCurSel(1), 1);
  EXPECT_EQ(combo.GetCurSel(), 1);
  for (int position : {-1, 2, 99}) {
    SCOPED_TRACE(position);
    combo.SetCurSel(1);
    EXPECT_EQ(combo.SetCurSel(position), CComboBox::kErr);
    EXPECT_EQ(combo.GetCurSel(), CComboBox::kErr);
    EXPECT_EQ(combo.GetItemData(position), CComboBox::kErr);
  }
  // Programmatic changes do not notify, as on Win32.
  int notified = 0;
  QObject::connect(&list, &qt::DropDownList::selectionChangedByUser, [&] { ++notified; });
  combo.SetCurSel(0);
  combo.AddString("c");
  EXPECT_EQ(notified, 0);
}

class MessageBoxTest : public DialogTest {};

TEST_F(MessageBoxTest, IsAModalWarningCaptionedWithTheApplicationName) {
  EXPECT_EQ(AfxMessageBox("Something to say"), kIdOk);
  ASSERT_EQ(watcher_.boxes.size(), 1u);
  EXPECT_EQ(watcher_.boxes[0].caption, "numbrado");
  EXPECT_EQ(watcher_.boxes[0].text, "Something to say");
  EXPECT_EQ(watcher_.boxes[0].icon, QMessageBox::Warning);
}

TEST_F(MessageBoxTest, TheBusyPumpLooksCheaplyAndPumpsOnlyNowAndThen) {
  // Asked after every drawn number, here one per simulated microsecond for
  // a second: the clock is read now and then, and the window is pumped
  // often enough that nothing waits longer than a 16 ms frame, yet seldom.
  using std::chrono::microseconds;
  microseconds now{0};
  int clockReads = 0;
  PumpThrottle throttle(AfxBusyPumpPace(), [&] {
    ++clockReads;
    return now;
  });
  constexpr int kCalls = 1000000;
  int yes = 0;
  microseconds lastYes{0};
  microseconds longestWait{0};
  for (int i = 0; i < kCalls; ++i, now += microseconds(1)) {
    if (!throttle.Due() || !AfxMessagesMayBeWaiting()) continue;
    ++yes;
    longestWait = std::max(longestWait, now - lastYes);
    lastYes = now;
  }
  EXPECT_LT(clockReads, kCalls / 10);
  EXPECT_LT(yes, kCalls / 1000);
  EXPECT_LE(longestWait, microseconds(16000));
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  AfxPumpMessages();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace numbrado::test
