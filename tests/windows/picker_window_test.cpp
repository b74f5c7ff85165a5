// The picker dialog (template 102) and the About box (100) as real Win32
// windows under Wine, driven with window messages over an in-memory profile.
#include "Win32DialogDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Catalogue.h"
#include "Generators.h"
#include "NumbradoDlg.h"
#include "Odds.h"
#include "TicketBatch.h"
#include "resource.h"

namespace numbrado::wintest {
namespace {

constexpr const char* kSection = "NumbradoDlg.cpp";
using Step = ModalDriver::Step;
using Key = MemoryProfileStore::Key;

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
std::string Text(HWND dialog, int id) { return WindowText(Item(dialog, id)); }
std::uint32_t Number(HWND dialog, int id) { return static_cast<std::uint32_t>(std::stoul(Text(dialog, id))); }
void SetText(HWND dialog, int id, const char* text) { SetWindowTextA(Item(dialog, id), text); }
void Click(HWND dialog, int id) { SendMessageA(Item(dialog, id), BM_CLICK, 0, 0); }
// A key as the user presses it: through the queue, so the dialog's loop sees it.
void PostKey(HWND target, WPARAM key) {
  PostMessageA(target, WM_KEYDOWN, key, 1);
  PostMessageA(target, WM_KEYUP, key, 0xC0000001);
}
// A list selection as the user makes it: the list changes, then tells the dialog.
void Choose(HWND dialog, int id, int position) {
  HWND list = Item(dialog, id);
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}
int Selection(HWND dialog, int id) { return static_cast<int>(SendMessageA(Item(dialog, id), CB_GETCURSEL, 0, 0)); }
std::string ListText(HWND dialog, int id, int position) {
  char text[256] = {};
  SendMessageA(Item(dialog, id), CB_GETLBTEXT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(text));
  return text;
}
RECT ClientRectOf(HWND dialog, int id) {
  RECT r;
  GetWindowRect(Item(dialog, id), &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}
int Lines(const std::string& text) {
  int lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  return lines;
}

// Batches as the engine draws them; the generators are process-wide, so
// these run only after the dialog's own draws.
std::string Batch(std::uint32_t seed, std::uint32_t picks, std::uint32_t pool, std::uint32_t tickets,
                  GeneratorKind kind) {
  GeneratorSet generators;
  generators.Reseed(seed);
  return GenerateTickets(generators, picks, pool, tickets, kind, {}).text;
}

class PickerWindowTest : public ::testing::Test {
 protected:
  std::intptr_t Run(std::vector<Step> steps) {
    CPickerDialog picker;
    app_.m_pMainWnd = &picker;
    const std::intptr_t result = driver_.Run(picker, std::move(steps));
    EXPECT_EQ(app_.m_pMainWnd, nullptr) << "the modal run clears the main window";
    return result;
  }

  TestApp app_;
  ModalDriver driver_;
};

TEST_F(PickerWindowTest, BuildsTheTwentyControlsOfTemplate102) {
  const res::DialogTemplate* tmpl = res::FindDialogTemplate(IDD_NUMBRADO_DIALOG);
  ASSERT_NE(tmpl, nullptr);
  Run({[&](HWND dialog) {
    EXPECT_EQ(WindowText(dialog), "Sortilex");
    const auto style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    for (LONG bit : {WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_VISIBLE})
      EXPECT_EQ(style & static_cast<DWORD>(bit), static_cast<DWORD>(bit)) << std::hex << bit;
    const auto exStyle = static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE));
    EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST) << "always on top";

    std::vector<HWND> children;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    ASSERT_EQ(children.size(), 20u);
    const char* const classes[] = {"Button", "Button", "Edit", "Static", "Static", "Static", "ComboBox"};
    for (std::size_t i = 0; i < children.size(); ++i) {
      const res::ControlTemplate& c = tmpl->controls[i];
      SCOPED_TRACE(::testing::Message() << "control " << i + 1 << " id " << c.id);
      HWND h = children[i];
      EXPECT_EQ(GetDlgCtrlID(h), c.id);
      const char* expectedClass = c.kind == res::ControlKind::Edit       ? classes[2]
                                  : c.kind == res::ControlKind::ComboBox ? classes[6]
                                  : c.kind == res::ControlKind::Static   ? classes[3]
                                                                         : classes[0];
      EXPECT_EQ(ClassName(h), expectedClass);
      // The edit control draws its border itself and the combo box hands its
      // scroll bar to its list: both take those bits out of their own style.
      const auto actual = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
      const DWORD kept = c.Style() & ~static_cast<DWORD>(WS_BORDER | WS_VSCROLL);
      EXPECT_EQ(actual & kept, kept) << std::hex << actual << " wants " << c.Style();
      if (c.text && c.id != IDC_ODDS) {
        EXPECT_EQ(WindowText(h), c.text);
      }
      // Where the template puts it: position and size each mapped from
      // dialog units, as the dialog manager does.
      RECT want{c.x, c.y, c.cx, c.cy};
      MapDialogRect(dialog, &want);
      RECT got;
      GetWindowRect(h, &got);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&got), 2);
      if (c.id != IDC_OUTPUT) {  // the output area follows the resize rule instead
        EXPECT_EQ(got.left, want.left);
        EXPECT_EQ(got.top, want.top);
        EXPECT_EQ(got.right - got.left, want.right);
      }
    }
    // "many" is replaced before the window is seen; "&Do it now!" is the default.
    EXPECT_NE(Text(dialog, IDC_ODDS), "many");
    EXPECT_EQ(LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)), IDC_DOITNOW);
    EXPECT_EQ(Item(dialog, IDCANCEL), nullptr) << "no control carries the cancel id";

    // Tab order is template order over the controls with a tab stop.
    const int tabOrder[] = {IDC_LOTTERY, IDC_PICKS, IDC_POOL, IDC_DOITNOW, IDC_TICKETS, IDC_ALGORITHM,
                            IDC_SEED, IDC_APPLY, IDOK, IDC_OUTPUT, IDC_LOTTERY};
    HWND at = Item(dialog, IDC_LOTTERY);
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
      at = GetNextDlgTabItem(dialog, at, FALSE);
      EXPECT_EQ(GetDlgCtrlID(at), tabOrder[i]) << "tab " << i;
    }
  }});
}

// With the template's font every label fits its box on one line (the odds
// line excepted: it has two lines' room for its longer texts).
TEST_F(PickerWindowTest, EveryLabelFitsItsBoxInTheDialogFont) {
  Run({[&](HWND dialog) {
    HDC dc = GetDC(dialog);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    char face[64] = {};
    GetTextFaceA(dc, sizeof face, face);
    if (std::string(face) != "MS Sans Serif") {
      SelectObject(dc, old);
      ReleaseDC(dialog, dc);
      GTEST_SKIP() << "the dialog font is drawn as " << face << " here";
    }
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      const std::string cls = ClassName(c);
      const LONG kind = GetWindowLongA(c, GWL_STYLE) & 0x0F;
      if (GetDlgCtrlID(c) == IDC_ODDS || (cls != "Static" && !(cls == "Button" && kind != BS_GROUPBOX)))
        continue;
      std::string text = WindowText(c);
      std::erase(text, '&');
      SIZE extent{};
      GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
      RECT box;
      GetClientRect(c, &box);
      EXPECT_LE(extent.cx, box.right) << '"' << text << '"';
      EXPECT_LE(extent.cy, box.bottom) << '"' << text << '"';
    }
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
  }});
}

TEST_F(PickerWindowTest, AccessKeysReachTheControlAfterEachLabel) {
  struct Row {
    char key;
    int id;
  };
  const Row rows[] = {{'l', IDC_LOTTERY}, {'h', IDC_PICKS}, {'o', IDC_POOL},     {'t', IDC_TICKETS},
                      {'m', IDC_ALGORITHM}, {'s', IDC_SEED}, {'a', IDC_APPLY}, {'c', IDOK}};
  // Alt+key as the keyboard delivers it to the focused control; the dialog's
  // loop turns it into focus (and, for a button, a click).
  auto altKey = [](char key) {
    return [key](HWND dialog) {
      HWND focus = GetFocus() ? GetFocus() : dialog;
      PostMessageA(focus, WM_SYSCHAR, static_cast<WPARAM>(key), 0x20000001);  // bit 29: Alt held
    };
  };
  std::vector<Step> steps;
  std::vector<int> focused;
  for (const Row& row : rows) {
    if (row.id == IDOK) break;  // Alt+C would close the dialog: checked below
    steps.push_back(altKey(row.key));
    steps.push_back([&focused](HWND) { focused.push_back(GetDlgCtrlID(GetFocus())); });
  }
  std::string before, after;
  steps.push_back([&](HWND dialog) {
    before = Text(dialog, IDC_OUTPUT);
    altKey('d')(dialog);
  });
  steps.push_back([&](HWND dialog) { after = Text(dialog, IDC_OUTPUT); });
  steps.push_back(altKey('c'));
  const std::intptr_t result = Run(std::move(steps));

  for (std::size_t i = 0; i < focused.size(); ++i) {
    SCOPED_TRACE(rows[i].key);
    EXPECT_EQ(focused[i], rows[i].id);
  }
  EXPECT_EQ(focused.size(), std::size(rows) - 1);
  EXPECT_NE(after, before) << "Alt+D draws";
  EXPECT_EQ(result, kIdOk) << "Alt+C is Close";
}

TEST_F(PickerWindowTest, StartsWithTheDefaultsAndAFirstBatch) {
  std::uint32_t seed = 0;
  std::string output, odds;
  Run({[&](HWND dialog) {
    EXPECT_EQ(Selection(dialog, IDC_LOTTERY), 0);
    EXPECT_EQ(Text(dialog, IDC_PICKS), "6");
    EXPECT_EQ(Text(dialog, IDC_POOL), "60");
    EXPECT_EQ(ListText(dialog, IDC_ALGORITHM, Selection(dialog, IDC_ALGORITHM)), "Numerical Recipes Recommended");
    EXPECT_EQ(Text(dialog, IDC_TICKETS), "1");
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_LOTTERY);
    seed = Number(dialog, IDC_SEED);
    output = Text(dialog, IDC_OUTPUT);
    odds = Text(dialog, IDC_ODDS);

    // The sorted list shows the catalogue in its list order, each item
    // carrying its catalogue index.
    const LotteryCatalogue catalogue = BuildCatalogue();
    const std::vector<std::size_t> order = CatalogueListOrder(catalogue);
    ASSERT_EQ(SendMessageA(Item(dialog, IDC_LOTTERY), CB_GETCOUNT, 0, 0), 17);
    for (int p = 0; p < 17; ++p) {
      SCOPED_TRACE(p);
      const auto index = static_cast<std::size_t>(SendMessageA(Item(dialog, IDC_LOTTERY), CB_GETITEMDATA, static_cast<WPARAM>(p), 0));
      EXPECT_EQ(index, order[static_cast<std::size_t>(p)]);
      EXPECT_EQ(ListText(dialog, IDC_LOTTERY, p), catalogue[index].label);
    }
    EXPECT_EQ(ListText(dialog, IDC_ALGORITHM, 0), "Numerical Recipes Minimal");
    EXPECT_EQ(ListText(dialog, IDC_ALGORITHM, 2), "Standard");
  }});
  EXPECT_EQ(output, Batch(seed, 6, 60, 1, GeneratorKind::Recommended));
  EXPECT_EQ(odds, FormatOdds(6, 60));
  const std::vector<Key> reads = {{kSection, "left"}, {kSection, "top"}, {kSection, "right"},
                                  {kSection, "bottom"}, {"", "Lottery"}, {"", "Algorithm"}, {"", "Polls"}};
  EXPECT_EQ(app_.profile.reads, reads);
}

TEST_F(PickerWindowTest, DoItNowContinuesAndEnterDrawsToo) {
  std::uint32_t seed = 0;
  std::string first, second, third;
  Run({[&](HWND dialog) {
         seed = Number(dialog, IDC_SEED);
         first = Text(dialog, IDC_OUTPUT);
         SetText(dialog, IDC_TICKETS, "3");
         Click(dialog, IDC_DOITNOW);
         second = Text(dialog, IDC_OUTPUT);
         SetText(dialog, IDC_TICKETS, "2");
         SetFocus(Item(dialog, IDC_TICKETS));
         PostKey(Item(dialog, IDC_TICKETS), VK_RETURN);  // the default button
       },
       [&](HWND dialog) { third = Text(dialog, IDC_OUTPUT); }});
  GeneratorSet generators;
  generators.Reseed(seed);
  const auto draw = [&](std::uint32_t tickets) {
    return GenerateTickets(generators, 6, 60, tickets, GeneratorKind::Recommended, {}).text;
  };
  EXPECT_EQ(first, draw(1));
  EXPECT_EQ(second, draw(3));
  EXPECT_EQ(third, draw(2));
}

TEST_F(PickerWindowTest, ApplyAndAGeneratorChangeRestartFromTheSeedField) {
  std::string applied, standard;
  Run({[&](HWND dialog) {
    SetText(dialog, IDC_SEED, "12345");
    Click(dialog, IDC_APPLY);
    applied = Text(dialog, IDC_OUTPUT);
    Choose(dialog, IDC_ALGORITHM, 2);  // Standard
    standard = Text(dialog, IDC_OUTPUT);
  }});
  EXPECT_EQ(applied, Batch(12345, 6, 60, 1, GeneratorKind::Recommended));
  EXPECT_EQ(standard, Batch(12345, 6, 60, 1, GeneratorKind::Standard));
}

TEST_F(PickerWindowTest, ALotteryChangeCopiesItsPicksAndPoolAndDraws) {
  const LotteryCatalogue catalogue = BuildCatalogue();
  const LotteryEntry& second = catalogue[CatalogueListOrder(catalogue)[1]];
  Run({[&](HWND dialog) {
         SetFocus(Item(dialog, IDC_LOTTERY));
         PostKey(Item(dialog, IDC_LOTTERY), VK_DOWN);  // the closed list moves to the next item
       },
       [&](HWND dialog) {
         EXPECT_EQ(Selection(dialog, IDC_LOTTERY), 1);
         EXPECT_EQ(Number(dialog, IDC_PICKS), second.picks);
         EXPECT_EQ(Number(dialog, IDC_POOL), second.pool);
         EXPECT_EQ(Text(dialog, IDC_ODDS), FormatOdds(second.picks, second.pool));
         const std::string output = Text(dialog, IDC_OUTPUT);
         EXPECT_EQ(Lines(output), 1);
         EXPECT_EQ(std::count(output.begin(), output.end(), '\t'), static_cast<long>(second.picks));
       }});
}

TEST_F(PickerWindowTest, RefusedFieldsAreReportedFocusedSelectedAndPutBack) {
  struct Row {
    const char* why;
    int id;
    const char* text;
    const char* shownAfter;  // the field's text after the draw
  };
  const Row rows[] = {
      {"picks not a number", IDC_PICKS, "1 2", "6"},
      {"empty tickets field", IDC_TICKETS, "", "1"},
      {"seed with a sign", IDC_SEED, "-3", nullptr},  // the seed from the clock comes back
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    driver_ = ModalDriver();
    std::string before, after, fieldAfter;
    int focusId = 0;
    Run({[&](HWND dialog) {
      before = Text(dialog, IDC_OUTPUT);
      SetText(dialog, row.id, row.text);
      Click(dialog, IDC_DOITNOW);
      focusId = GetDlgCtrlID(GetFocus());
      after = Text(dialog, IDC_OUTPUT);
      fieldAfter = Text(dialog, row.id);
    }});
    ASSERT_EQ(driver_.boxes.size(), 1u);
    EXPECT_EQ(driver_.boxes[0].text, "Please enter a positive integer.");
    EXPECT_EQ(driver_.boxes[0].caption, "Numbrado") << "the application's name";
    EXPECT_TRUE(driver_.boxes[0].exclamation);
    EXPECT_EQ(focusId, row.id);
    // The value in effect is shown again after the draw.
    if (row.shownAfter) {
      EXPECT_EQ(fieldAfter, row.shownAfter);
    }
    EXPECT_NE(fieldAfter, row.text);
    EXPECT_NE(after, before) << "the draw goes on with the values in effect";
  }
}

TEST_F(PickerWindowTest, PicksAbovePoolWarnAndDrawNothing) {
  std::string before, after, picks;
  HWND picker = nullptr;
  Run({[&](HWND dialog) {
    picker = dialog;
    before = Text(dialog, IDC_OUTPUT);
    SetText(dialog, IDC_PICKS, "61");
    Click(dialog, IDC_DOITNOW);
    after = Text(dialog, IDC_OUTPUT);
    picks = Text(dialog, IDC_PICKS);
  }});
  ASSERT_EQ(driver_.boxes.size(), 1u);
  EXPECT_EQ(driver_.boxes[0].text, "Picks must be smaller than set size");
  EXPECT_EQ(driver_.boxes[0].caption, "Numbrado");
  EXPECT_TRUE(driver_.boxes[0].exclamation);
  EXPECT_EQ(driver_.boxes[0].owner, picker);
  EXPECT_FALSE(driver_.boxes[0].ownerEnabled) << "the picker is disabled while the box is up";
  EXPECT_EQ(after, before);
  EXPECT_EQ(picks, "61") << "the typed text stays";
}

TEST_F(PickerWindowTest, NumberFieldsTakeDigitsOnlyAndTicketsOnlyWhatFits) {
  std::string picks, tickets, seed;
  Run({[&](HWND dialog) {
    auto type = [&](int id, const char* keys) {
      SetText(dialog, id, "");
      for (const char* k = keys; *k; ++k) SendMessageA(Item(dialog, id), WM_CHAR, static_cast<WPARAM>(*k), 1);
    };
    type(IDC_PICKS, "4a-+ 2");
    type(IDC_TICKETS, "123456789012345678901234567890");
    type(IDC_SEED, "123456789012345678901234567890");
    picks = Text(dialog, IDC_PICKS);
    tickets = Text(dialog, IDC_TICKETS);
    seed = Text(dialog, IDC_SEED);
  }});
  EXPECT_EQ(picks, "42");
  EXPECT_LT(tickets.size(), 10u) << "the tickets field does not scroll: " << tickets;
  EXPECT_EQ(seed.size(), 30u) << "the seed field scrolls";
}

TEST_F(PickerWindowTest, CloseWritesTheSettingsThenTheRectangle) {
  RECT window{};
  const std::intptr_t result = Run({[&](HWND dialog) {
    Choose(dialog, IDC_LOTTERY, 3);
    Choose(dialog, IDC_ALGORITHM, 2);
    SetText(dialog, IDC_TICKETS, "4");
    Click(dialog, IDC_DOITNOW);
    SetText(dialog, IDC_TICKETS, "9");  // typed, never drawn with
    MoveWindow(dialog, 40, 50, 700, 400, TRUE);
    GetWindowRect(dialog, &window);
    Click(dialog, IDOK);
  }});
  EXPECT_EQ(result, kIdOk);
  const std::vector<Key> writes = {{"", "Lottery"}, {"", "Algorithm"}, {"", "Polls"}, {kSection, "left"},
                                   {kSection, "top"}, {kSection, "right"}, {kSection, "bottom"}};
  EXPECT_EQ(app_.profile.writes, writes);
  auto value = [&](const char* section, const char* entry) {
    return static_cast<std::int32_t>(app_.profile.values[{section, entry}]);
  };
  EXPECT_EQ(value("", "Lottery"), 3);
  EXPECT_EQ(value("", "Algorithm"), 2);
  EXPECT_EQ(value("", "Polls"), 4);
  EXPECT_EQ(value(kSection, "left"), window.left);
  EXPECT_EQ(value(kSection, "top"), window.top);
  EXPECT_EQ(value(kSection, "right"), window.right);
  EXPECT_EQ(value(kSection, "bottom"), window.bottom);
}

TEST_F(PickerWindowTest, CloseWithARefusedFieldWritesAllTheSameAndStaysOpen) {
  const std::intptr_t result = Run({[&](HWND dialog) {
    SetText(dialog, IDC_SEED, "1 2");
    Click(dialog, IDOK);
    EXPECT_TRUE(IsWindowVisible(dialog)) << "still open";
    EXPECT_EQ(app_.profile.writes.size(), 7u);
    // The refused field has the focus, its whole text selected.
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_SEED);
    DWORD start = 1, end = 0;
    SendMessageA(Item(dialog, IDC_SEED), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u);
    SetText(dialog, IDC_SEED, "5");
    Click(dialog, IDOK);
  }});
  EXPECT_EQ(result, kIdOk);
  EXPECT_EQ(app_.profile.writes.size(), 14u) << "the second Close writes again";
  ASSERT_EQ(driver_.boxes.size(), 1u);
  EXPECT_EQ(driver_.boxes[0].text, "Please enter a positive integer.");
}

TEST_F(PickerWindowTest, EscTheCloseBoxAndTheSystemMenusCloseWriteNothing) {
  struct Row {
    const char* why;
    std::function<void(HWND)> end;
  };
  const Row rows[] = {
      {"Esc", [](HWND dialog) { PostKey(GetFocus() ? GetFocus() : dialog, VK_ESCAPE); }},
      {"close box", [](HWND dialog) { PostMessageA(dialog, WM_CLOSE, 0, 0); }},
      {"system menu Close", [](HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    app_.profile.writes.clear();
    driver_ = ModalDriver();
    const std::intptr_t result = Run({[&](HWND dialog) {
      SetText(dialog, IDC_TICKETS, "3");
      Click(dialog, IDC_DOITNOW);
      row.end(dialog);
    }});
    EXPECT_EQ(result, kIdCancel);
    EXPECT_TRUE(app_.profile.writes.empty());
  }
}

TEST_F(PickerWindowTest, TheSystemMenuEndsWithTheAboutEntryForCommands16To31) {
  Run({[&](HWND dialog) {
    HMENU menu = GetSystemMenu(dialog, FALSE);
    ASSERT_NE(menu, nullptr);
    const int count = GetMenuItemCount(menu);
    ASSERT_GE(count, 2);
    char text[64] = {};
    GetMenuStringA(menu, static_cast<UINT>(count - 1), text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&About Numbrado...");
    EXPECT_EQ(GetMenuItemID(menu, count - 1), 16u);
    MENUITEMINFOA separator{};
    separator.cbSize = sizeof separator;
    separator.fMask = MIIM_FTYPE;
    GetMenuItemInfoA(menu, static_cast<UINT>(count - 2), TRUE, &separator);
    EXPECT_TRUE(separator.fType & MFT_SEPARATOR);

    for (unsigned command : {16u, 17u, 31u, 32u}) SendMessageA(dialog, WM_SYSCOMMAND, command, 0);
  }});
  const std::vector<std::string> opened(3, "About Numbrado");
  EXPECT_EQ(driver_.dialogs, opened) << "16, 17 and 31 open the About box; 32 does not";
}

TEST_F(PickerWindowTest, TheAboutBoxSavesItsRectangleOnOkOnly) {
  RECT centred{};
  std::string built, version;
  bool pickerEnabled = true, iconShown = false;
  HWND picker = nullptr;
  driver_.onDialog = [&](HWND about) {
    GetWindowRect(about, &centred);
    pickerEnabled = IsWindowEnabled(picker) != FALSE;
    EXPECT_EQ(GetWindow(about, GW_OWNER), picker);
    for (HWND c = GetWindow(about, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (GetDlgCtrlID(c) == IDC_BUILDDATE) built = WindowText(c);
      if (WindowText(c).rfind("Numbrado Version", 0) == 0) version = WindowText(c);
      if (SendMessageA(c, STM_GETICON, 0, 0) != 0) iconShown = true;
    }
    PostMessageA(about, WM_COMMAND, IDOK, 0);
  };
  Run({[&](HWND dialog) {
    picker = dialog;
    SendMessageA(dialog, WM_SYSCOMMAND, 16, 0);
  }});
  EXPECT_FALSE(pickerEnabled) << "modal over the picker";
  EXPECT_TRUE(iconShown) << "icon 128";
  EXPECT_EQ(version, "Numbrado Version 1.04");
  EXPECT_EQ(built, __DATE__);
  // First opening: centred on the desktop, then half its height lower.
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int height = centred.bottom - centred.top;
  const int width = centred.right - centred.left;
  EXPECT_EQ(centred.left, GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2);
  EXPECT_EQ(centred.top, GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2 + height / 2);
  EXPECT_EQ(static_cast<std::int32_t>(app_.profile.values[{"", "top"}]), centred.top);
  EXPECT_EQ(static_cast<std::int32_t>(app_.profile.values[{"", "right"}]), centred.right);

  // Esc leaves the saved rectangle as it was.
  app_.profile.writes.clear();
  driver_ = ModalDriver();
  Run({[&](HWND dialog) { SendMessageA(dialog, WM_SYSCOMMAND, 16, 0); }});
  EXPECT_TRUE(app_.profile.writes.empty());
}

TEST_F(PickerWindowTest, ResizingMovesOnlyTheOutputArea) {
  const int others[] = {IDC_LOTTERY, IDC_PICKS, IDC_DOITNOW, IDC_TICKETS, IDC_ALGORITHM, IDC_APPLY, IDOK, IDC_ODDS};
  Run({[&](HWND dialog) {
    std::vector<RECT> before;
    for (int id : others) before.push_back(ClientRectOf(dialog, id));
    auto expectTheRule = [&] {
      RECT client;
      GetClientRect(dialog, &client);
      const RECT output = ClientRectOf(dialog, IDC_OUTPUT);
      EXPECT_EQ(output.left, 11);
      EXPECT_EQ(output.top, 141);
      EXPECT_EQ(output.right, client.right - 11);
      EXPECT_EQ(output.bottom, client.bottom - 11);
      for (std::size_t i = 0; i < std::size(others); ++i) {
        const RECT r = ClientRectOf(dialog, others[i]);
        EXPECT_TRUE(EqualRect(&r, &before[i])) << "control " << others[i] << " moved";
      }
    };
    for (SIZE size : {SIZE{900, 600}, SIZE{500, 260}}) {
      SCOPED_TRACE(size.cx);
      MoveWindow(dialog, 10, 10, size.cx, size.cy, TRUE);
      expectTheRule();
    }
    ShowWindow(dialog, SW_MAXIMIZE);
    expectTheRule();
    ShowWindow(dialog, SW_RESTORE);
  }});
}

TEST_F(PickerWindowTest, OpensItsListsTallAndWideAndSetsItsIcons) {
  Run({[&](HWND dialog) {
    for (int id : {IDC_LOTTERY, IDC_ALGORITHM}) {
      SCOPED_TRACE(id);
      EXPECT_GE(SendMessageA(Item(dialog, id), CB_GETDROPPEDWIDTH, 0, 0), 320);
      RECT dropped{};
      SendMessageA(Item(dialog, id), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
      EXPECT_GE(dropped.bottom - dropped.top, 300);
    }
    const auto icon = reinterpret_cast<HICON>(SendMessageA(dialog, WM_GETICON, ICON_BIG, 0));
    EXPECT_NE(icon, nullptr);
    EXPECT_EQ(icon, reinterpret_cast<HICON>(SendMessageA(dialog, WM_GETICON, ICON_SMALL, 0)));
    EXPECT_EQ(icon, reinterpret_cast<HICON>(SendMessageA(dialog, WM_QUERYDRAGICON, 0, 0)));
    EXPECT_EQ(icon, LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME)));
  }});
}

TEST_F(PickerWindowTest, F1AsksForTheHelpTopicOfTheActiveDialog) {
  driver_.onDialog = [](HWND about) {
    PostKey(GetFocus() ? GetFocus() : about, VK_F1);
    PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
  };
  Run({[&](HWND dialog) { PostKey(GetFocus() ? GetFocus() : dialog, VK_F1); },
       [&](HWND dialog) { SendMessageA(dialog, WM_SYSCOMMAND, 16, 0); }});
  const std::vector<unsigned> topics = {0x20000u + 102, 0x20000u + 100};
  EXPECT_EQ(app_.helpTopics, topics);
}

TEST_F(PickerWindowTest, ABusyBatchDisablesTheInputsAndStopsOnClose) {
  std::string output;
  bool doItNowEnabled = true;
  const std::intptr_t result = Run({[&](HWND dialog) {
    SetText(dialog, IDC_TICKETS, "100000");
    // "&Close" is pressed while the batch runs: it waits in the queue.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(Item(dialog, IDOK)));
    Click(dialog, IDC_DOITNOW);
    output = Text(dialog, IDC_OUTPUT);
    doItNowEnabled = IsWindowEnabled(Item(dialog, IDC_DOITNOW)) != FALSE;
  }});
  EXPECT_EQ(result, kIdOk);
  EXPECT_EQ(output, "Generating...");
  EXPECT_FALSE(doItNowEnabled) << "an aborted batch leaves its inputs disabled";
  EXPECT_EQ(app_.profile.values[Key("", "Polls")], 100000u);
}

TEST_F(PickerWindowTest, ABusyBatchRunsToItsEndWhenTheCloseBoxIsUsed) {
  std::string output;
  bool enabled = false;
  const std::intptr_t result = Run({[&](HWND dialog) {
    SetText(dialog, IDC_TICKETS, "251");
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    Click(dialog, IDC_DOITNOW);
    output = Text(dialog, IDC_OUTPUT);
    enabled = IsWindowEnabled(Item(dialog, IDC_DOITNOW)) && IsWindowEnabled(Item(dialog, IDC_LOTTERY));
  }});
  EXPECT_EQ(result, kIdCancel);
  EXPECT_EQ(Lines(output), 251);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(app_.profile.writes.empty());
}

TEST_F(PickerWindowTest, MinimisedItPaintsItsIconAndKeepsItsState) {
  std::string output;
  Run({[&](HWND dialog) {
    output = Text(dialog, IDC_OUTPUT);
    ShowWindow(dialog, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(dialog));
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ShowWindow(dialog, SW_RESTORE);
    EXPECT_FALSE(IsIconic(dialog));
    EXPECT_EQ(Text(dialog, IDC_OUTPUT), output);
    EXPECT_EQ(ClientRectOf(dialog, IDC_OUTPUT).top, 141) << "the resize rule after a restore";
  }});
}

// A dialog whose template does not exist cannot be created: the run ends at
// once with -1, and the main window reference is cleared all the same.
TEST(DialogWithoutTemplate, DoModalReturnsMinusOneAndClearsTheMainWindow) {
  TestApp app;
  CPlacementDialog missing(4242);
  app.m_pMainWnd = &missing;
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_TRUE(app.profile.reads.empty()) << "nothing read from the profile";
}

}  // namespace
}  // namespace numbrado::wintest
