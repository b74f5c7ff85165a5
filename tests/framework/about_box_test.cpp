// The About box: template 100, the build date, and its remembered place in
// the application key (the empty section).
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include "DialogTestSupport.h"
#include "NumbradoDlg.h"
#include "resource.h"

namespace numbrado::test {
namespace {

class AboutBoxTest : public DialogTest {};

TEST_F(AboutBoxTest, ShowsNameVersionSecondLineAndBuildDate) {
  CAboutBox about;
  RunModal(about, [&](DialogHost& host) {
    EXPECT_EQ(host.windowTitle().toStdString(), "About Numbrado");
    ASSERT_EQ(host.Controls().size(), 6u);
    EXPECT_EQ(CWnd(host.Controls()[1]).GetWindowTextA(), "Numbrado Version " NUMBRADO_VERSION);
    EXPECT_EQ(CWnd(host.Controls()[5]).GetWindowTextA(), "Built:");
    const std::string second = CWnd(host.Controls()[2]).GetWindowTextA();
    EXPECT_FALSE(second.empty());
    // The second line fits its one line of 188 units.
    EXPECT_LE(host.Controls()[2]->fontMetrics().horizontalAdvance(QString::fromStdString(second)),
              host.Controls()[2]->width());
    const std::string date = CWnd(host.Control(IDC_BUILDDATE)).GetWindowTextA();
    EXPECT_TRUE(QRegularExpression("^[A-Z][a-z]{2} +[1-3]?[0-9] [0-9]{4}$")
                    .match(QString::fromStdString(date))
                    .hasMatch())
        << date;
    EXPECT_FALSE(qobject_cast<QLabel*>(host.Controls()[0])->pixmap().isNull()) << "icon 128";
    EXPECT_TRUE(qobject_cast<QPushButton*>(host.Control(1))->isDefault());
  });
}

TEST_F(AboutBoxTest, OkSavesItsRectangleInTheApplicationKeyAndEscDoesNot) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  CRect first;
  {
    CAboutBox about;
    const std::intptr_t result = RunModal(about, [&](DialogHost& host) {
      CWnd(&host).GetWindowRect(&first);
      // First opening: centred on the desktop, then half its height lower.
      // Placed before the window was framed: by its size without the frame.
      const int width = host.width(), height = host.height();
      EXPECT_EQ(first.left, (2 * screen.left() + screen.width()) / 2 - width / 2);
      EXPECT_EQ(first.top, (2 * screen.top() + screen.height()) / 2 - height / 2 + height / 2);
      QTest::keyClick(&host, Qt::Key_Return);  // the default button, OK
    });
    EXPECT_EQ(result, kIdOk);
  }
  EXPECT_EQ(static_cast<int>(Stored("", "left")), first.left);
  EXPECT_EQ(static_cast<int>(Stored("", "bottom")), first.bottom);

  StoreRect("", 10, 20, 10 + first.Width(), 20 + first.Height());
  profile_.writes.clear();
  CAboutBox again;
  const std::intptr_t result = RunModal(again, [&](DialogHost& host) {
    CRect rect;
    CWnd(&host).GetWindowRect(&rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    QTest::keyClick(&host, Qt::Key_Escape);
  });
  EXPECT_EQ(result, kIdCancel);
  EXPECT_TRUE(profile_.writes.empty());
}

TEST_F(AboutBoxTest, ADamagedSavedRectangleOpensOnTheScreenAtItsOwnSize) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  const CRect rows[] = {
      {10, 20, 11, 21},            // 1 x 1
      {10, 20, 510, 40},           // 500 x 20
      {5000, 5000, 5353, 5089},    // off the screen
      {-30000, 20, -29647, 109},
  };
  for (const CRect& row : rows) {
    SCOPED_TRACE(row.left);
    StoreRect("", row.left, row.top, row.right, row.bottom);
    CAboutBox about;
    RunModal(about, [&](DialogHost& host) {
      CRect rect;
      CWnd(&host).GetWindowRect(&rect);
      // Placed by its size before the window was framed: the frame comes on top.
      EXPECT_TRUE(work.contains(QRect(rect.left, rect.top, host.width(), host.height())))
          << rect.left << ',' << rect.top << ',' << rect.right << ',' << rect.bottom;
      // A box of fixed size: the template's, never a cut-down one.
      EXPECT_EQ(host.size(), QSize(qt::DialogUnitsToPixelsX(235), qt::DialogUnitsToPixelsY(55)));
    });
  }
}

TEST_F(AboutBoxTest, OpensOverThePickerAndOwnedByIt) {
  CPickerDialog picker;
  app_.m_pMainWnd = &picker;
  QWidget* aboutParent = nullptr;
  watcher_.onDialog = [&](QDialog& dialog) {
    aboutParent = dialog.parentWidget();
    EXPECT_TRUE(dialog.isModal());
    dialog.reject();
  };
  RunModal(picker, [&](DialogHost& host) {
    picker.SendSysCommand(IDM_ABOUTBOX);
    EXPECT_EQ(aboutParent, &host);
  });
}

}  // namespace
}  // namespace numbrado::test
