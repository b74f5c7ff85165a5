// The picker dialog as a person uses it: built from template 102, driven with
// Qt Test input on the offscreen platform, over an in-memory profile.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <string>

#include "Catalogue.h"
#include "Controls.h"
#include "DialogTestSupport.h"
#include "Generators.h"
#include "NumbradoDlg.h"
#include "OutputArea.h"
#include "Odds.h"
#include "TicketBatch.h"
#include "resource.h"

namespace numbrado::test {
namespace {

constexpr const char* kSection = "NumbradoDlg.cpp";

class PickerDialogTest : public DialogTest {
 protected:
  std::intptr_t Run(const std::function<void(DialogHost&)>& script) {
    CPickerDialog picker;
    app_.m_pMainWnd = &picker;
    const std::intptr_t result = RunModal(picker, script);
    EXPECT_EQ(app_.m_pMainWnd, nullptr) << "the modal run clears the main window";
    return result;
  }

  static QLineEdit* Edit(DialogHost& host, int id) {
    return qobject_cast<QLineEdit*>(host.Control(id));
  }
  static QComboBox* List(DialogHost& host, int id) {
    return qobject_cast<QComboBox*>(host.Control(id));
  }
  static std::string Text(DialogHost& host, int id) {
    return CWnd(host.Control(id)).GetWindowTextA();
  }
  static void Click(DialogHost& host, int id) {
    QTest::mouseClick(host.Control(id), Qt::LeftButton);
  }
  static void Type(DialogHost& host, int id, const char* text) {
    QLineEdit* edit = Edit(host, id);
    edit->clear();
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }
  static std::uint32_t Number(DialogHost& host, int id) {
    return static_cast<std::uint32_t>(std::stoul(Text(host, id)));
  }
  static std::string Batch(std::uint32_t seed, std::uint32_t picks, std::uint32_t pool,
                           std::uint32_t tickets, GeneratorKind kind) {
    GeneratorSet generators;
    generators.Reseed(seed);
    return GenerateTickets(generators, picks, pool, tickets, kind, {}).text;
  }
  static int Lines(const std::string& text) {
    int lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
      ++lines;
    return lines;
  }
};

TEST_F(PickerDialogTest, BuildsTheTwentyControlsOfTemplate102InOrder) {
  const auto* tmpl = res::FindDialogTemplate(IDD_NUMBRADO_DIALOG);
  ASSERT_NE(tmpl, nullptr);
  Run([&](DialogHost& host) {
    EXPECT_EQ(host.windowTitle().toStdString(), "Sortilex");
    const auto& controls = host.Controls();
    ASSERT_EQ(controls.size(), 20u);
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const res::ControlTemplate& c = tmpl->controls[i];
      SCOPED_TRACE(testing::Message() << "control " << i + 1);
      EXPECT_EQ(controls[i]->property(qt::kIdProperty).toInt(), c.id);
      if (c.text && c.id != IDC_ODDS) {
        EXPECT_EQ(CWnd(controls[i]).GetWindowTextA(), c.text);
      }
    }
    // "many" is replaced by the odds text before the window is seen.
    EXPECT_NE(Text(host, IDC_ODDS), "many");
    EXPECT_TRUE(qobject_cast<QPushButton*>(host.Control(IDC_DOITNOW))->isDefault());
  });
}

TEST_F(PickerDialogTest, EveryLabelFitsItsBoxInTheDialogFont) {
  // A clipped label is a bug whatever the font ("C&hoose" in 25 x 12 units
  // is the tightest). Buttons keep a few pixels for their bevel.
  for (int id : {IDD_NUMBRADO_DIALOG, IDD_ABOUTBOX}) {
    SCOPED_TRACE(id);
    const auto* tmpl = res::FindDialogTemplate(id);
    CDialog dialog(id);
    RunModal(dialog, [&](DialogHost& host) {
      for (std::size_t i = 0; i < tmpl->controls.size(); ++i) {
        const res::ControlTemplate& c = tmpl->controls[i];
        if (!c.text || c.id == IDC_ODDS || c.id == IDC_BUILDDATE) continue;
        SCOPED_TRACE(c.text);
        QString text = QString::fromLatin1(c.text);
        text.remove(QLatin1Char('&'));
        QWidget* widget = host.Controls()[i];
        const int room = widget->width() - (c.kind == res::ControlKind::PushButton ? 6 : 0);
        EXPECT_LE(widget->fontMetrics().horizontalAdvance(text), room);
        EXPECT_LE(widget->fontMetrics().height(), widget->height() + 1);
      }
      EXPECT_GE(host.font().pixelSize(), 9) << "readable";
    });
  }
}

TEST_F(PickerDialogTest, AccessKeysReachTheControlAfterEachLabel) {
  struct Row {
    Qt::Key key;
    int id;
  };
  const Row rows[] = {{Qt::Key_L, IDC_LOTTERY}, {Qt::Key_H, IDC_PICKS}, {Qt::Key_O, IDC_POOL},
                      {Qt::Key_T, IDC_TICKETS}, {Qt::Key_M, IDC_ALGORITHM}, {Qt::Key_S, IDC_SEED}};
  Run([&](DialogHost& host) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.id);
      QTest::keyClick(&host, row.key, Qt::AltModifier);
      EXPECT_EQ(QApplication::focusWidget(), host.Control(row.id));
    }
    // Alt+D draws: a new batch with the typed count.
    Type(host, IDC_TICKETS, "2");
    QTest::keyClick(&host, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return Lines(Text(host, IDC_OUTPUT)) == 2; }));
  });
}

TEST_F(PickerDialogTest, TabWalksTheTabStopsInTemplateOrder) {
  const int order[] = {IDC_LOTTERY, IDC_PICKS, IDC_POOL,  IDC_DOITNOW, IDC_TICKETS, IDC_ALGORITHM,
                       IDC_SEED,    IDC_APPLY, 1,         IDC_OUTPUT,  IDC_LOTTERY};
  Run([&](DialogHost& host) {
    ASSERT_EQ(QApplication::focusWidget(), host.Control(order[0]));
    for (std::size_t i = 1; i < std::size(order); ++i) {
      SCOPED_TRACE(order[i]);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), host.Control(order[i]));
    }
  });
}

TEST_F(PickerDialogTest, StartsOnTheFirstLotteryWithTheRecommendedGeneratorAndOneTicket) {
  Run([&](DialogHost& host) {
    EXPECT_EQ(List(host, IDC_LOTTERY)->currentIndex(), 0);
    EXPECT_EQ(Text(host, IDC_PICKS), "6");
    EXPECT_EQ(Text(host, IDC_POOL), "60");
    EXPECT_EQ(List(host, IDC_ALGORITHM)->currentText().toStdString(),
              "Numerical Recipes Recommended");
    EXPECT_EQ(Text(host, IDC_TICKETS), "1");
    const std::uint32_t seed = Number(host, IDC_SEED);
    EXPECT_EQ(Text(host, IDC_OUTPUT), Batch(seed, 6, 60, 1, GeneratorKind::Recommended));
    EXPECT_EQ(Text(host, IDC_ODDS), FormatOdds(6, 60));
    EXPECT_EQ(QApplication::focusWidget(), host.Control(IDC_LOTTERY));
  });
}

TEST_F(PickerDialogTest, DrawsTheTypedCountByButtonEnterOrAccessKey) {
  enum class How { Click, EnterInField, EnterOnList, AltD };
  struct Row {
    How how;
    const char* tickets;
    int lines;
  };
  const Row rows[] = {{How::Click, "3", 3}, {How::EnterInField, "4", 4},
                      {How::EnterOnList, "5", 5}, {How::AltD, "0", 0}};
  Run([&](DialogHost& host) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.tickets);
      Type(host, IDC_TICKETS, row.tickets);
      switch (row.how) {
        case How::Click: Click(host, IDC_DOITNOW); break;
        case How::EnterInField: QTest::keyClick(Edit(host, IDC_PICKS), Qt::Key_Return); break;
        case How::EnterOnList:
          List(host, IDC_LOTTERY)->setFocus();
          QTest::keyClick(List(host, IDC_LOTTERY), Qt::Key_Return);
          break;
        case How::AltD: QTest::keyClick(&host, Qt::Key_D, Qt::AltModifier); break;
      }
      EXPECT_TRUE(WaitFor([&] { return Lines(Text(host, IDC_OUTPUT)) == row.lines; }))
          << Text(host, IDC_OUTPUT);
      EXPECT_EQ(Text(host, IDC_ODDS), FormatOdds(6, 60));
    }
  });
  EXPECT_TRUE(watcher_.boxes.empty());
}

TEST_F(PickerDialogTest, ApplyAndAGeneratorChangeRestartFromTheSeedField) {
  Run([&](DialogHost& host) {
    Type(host, IDC_SEED, "12345");
    Click(host, IDC_APPLY);
    const std::string first = Text(host, IDC_OUTPUT);
    EXPECT_EQ(first, Batch(12345, 6, 60, 1, GeneratorKind::Recommended));
    Click(host, IDC_DOITNOW);  // continues: another ticket
    Click(host, IDC_APPLY);    // restarts: the first one again
    EXPECT_EQ(Text(host, IDC_OUTPUT), first);

    // Down moves from "Numerical Recipes Recommended" to "Standard".
    Type(host, IDC_SEED, "777");
    QTest::keyClick(List(host, IDC_ALGORITHM), Qt::Key_Down);
    EXPECT_EQ(List(host, IDC_ALGORITHM)->currentText().toStdString(), "Standard");
    EXPECT_EQ(Text(host, IDC_OUTPUT), Batch(777, 6, 60, 1, GeneratorKind::Standard));
  });
}

TEST_F(PickerDialogTest, ALotteryChangeCopiesItsPicksAndPoolAndDraws) {
  const LotteryCatalogue catalogue = BuildCatalogue();
  Run([&](DialogHost& host) {
    QComboBox* lottery = List(host, IDC_LOTTERY);
    ASSERT_EQ(lottery->count(), 17);
    Type(host, IDC_PICKS, "2");
    QTest::keyClick(lottery, Qt::Key_Down);
    ASSERT_EQ(lottery->currentIndex(), 1);
    const auto index = static_cast<std::size_t>(lottery->itemData(1).toLongLong());
    ASSERT_LT(index, catalogue.size());
    EXPECT_EQ(lottery->itemText(1).toStdString(), catalogue[index].label);
    EXPECT_EQ(Number(host, IDC_PICKS), catalogue[index].picks);
    EXPECT_EQ(Number(host, IDC_POOL), catalogue[index].pool);
    EXPECT_EQ(Text(host, IDC_ODDS), FormatOdds(catalogue[index].picks, catalogue[index].pool));
  });
}

TEST_F(PickerDialogTest, ARefusedFieldIsReportedFocusedAndPutBack) {
  struct Row {
    int id;
    const char* text;  // put in as a paste would, past the digit filter
  };
  const Row rows[] = {{IDC_PICKS, ""}, {IDC_POOL, "12a"}, {IDC_TICKETS, "-1"}, {IDC_SEED, "+0"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    watcher_.boxes.clear();
    Run([&](DialogHost& host) {
      const std::string before = Text(host, row.id);
      QLineEdit* edit = Edit(host, row.id);
      edit->setText(QString::fromLatin1(row.text));
      Click(host, IDC_DOITNOW);
      ASSERT_EQ(watcher_.boxes.size(), 1u);
      EXPECT_EQ(watcher_.boxes[0].text, "Please enter a positive integer.");
      EXPECT_EQ(watcher_.boxes[0].caption, "numbrado");
      EXPECT_EQ(watcher_.boxes[0].icon, QMessageBox::Warning);
      EXPECT_EQ(host.focusWidget(), edit);
      // The draw went on with the values in effect and showed them again.
      EXPECT_EQ(Text(host, row.id), before);
    });
  }
}

TEST_F(PickerDialogTest, PicksAbovePoolAreRefusedWithoutADraw) {
  Run([&](DialogHost& host) {
    const std::string output = Text(host, IDC_OUTPUT);
    Type(host, IDC_PICKS, "61");
    Click(host, IDC_DOITNOW);
    ASSERT_EQ(watcher_.boxes.size(), 1u);
    EXPECT_EQ(watcher_.boxes[0].text, "Picks must be smaller than set size");
    EXPECT_EQ(watcher_.boxes[0].caption, "numbrado");
    EXPECT_EQ(Text(host, IDC_OUTPUT), output);
    EXPECT_EQ(Text(host, IDC_PICKS), "61");  // the typed text stays
  });
}

TEST_F(PickerDialogTest, NumberFieldsTakeDigitsOnlyAndTicketsOnlyWhatFits) {
  Run([&](DialogHost& host) {
    Type(host, IDC_SEED, "1a2-3+4 5");
    EXPECT_EQ(Text(host, IDC_SEED), "12345");
    Type(host, IDC_POOL, "123456789012");  // scrolls: takes them all
    EXPECT_EQ(Text(host, IDC_POOL), "123456789012");

    QLineEdit* tickets = Edit(host, IDC_TICKETS);
    Type(host, IDC_TICKETS, "99999999999");
    const QString kept = tickets->text();
    EXPECT_GE(kept.size(), 2);
    EXPECT_LT(kept.size(), 11);
    EXPECT_LE(tickets->fontMetrics().horizontalAdvance(kept), qt::VisibleTextWidth(*tickets));
  });
}

TEST_F(PickerDialogTest, CloseWritesTheSettingsAndTheWindowRectangle) {
  CRect shown;
  const std::intptr_t result = Run([&](DialogHost& host) {
    QTest::keyClick(List(host, IDC_ALGORITHM), Qt::Key_Up);  // Minimal, position 0
    Type(host, IDC_TICKETS, "3");
    Click(host, IDC_DOITNOW);
    Type(host, IDC_TICKETS, "9");  // typed but not drawn: not the count in effect
    CWnd(&host).GetWindowRect(&shown);
    Click(host, 1);
  });
  EXPECT_EQ(result, kIdOk);
  EXPECT_EQ(Stored("", "Lottery"), 0u);
  EXPECT_EQ(Stored("", "Algorithm"), 0u);
  EXPECT_EQ(Stored("", "Polls"), 3u);
  EXPECT_EQ(static_cast<int>(Stored(kSection, "left")), shown.left);
  EXPECT_EQ(static_cast<int>(Stored(kSection, "top")), shown.top);
  EXPECT_EQ(static_cast<int>(Stored(kSection, "right")), shown.right);
  EXPECT_EQ(static_cast<int>(Stored(kSection, "bottom")), shown.bottom);
}

TEST_F(PickerDialogTest, CloseWithARefusedFieldWritesAllTheSameAndStaysOpen) {
  const std::intptr_t result = Run([&](DialogHost& host) {
    Edit(host, IDC_TICKETS)->clear();
    Click(host, 1);
    ASSERT_EQ(watcher_.boxes.size(), 1u);
    EXPECT_TRUE(host.isVisible());
    EXPECT_TRUE(Has(kSection, "left"));
    EXPECT_EQ(Stored("", "Polls"), 1u);
    // The dialog goes on: a later busy batch must not stop at once.
    EXPECT_FALSE(dynamic_cast<CPickerDialog&>(host.Owner()).Controller().AbortRaised());
    profile_.values.clear();
    Type(host, IDC_TICKETS, "2");
    Click(host, 1);
    EXPECT_FALSE(host.isVisible());
  });
  EXPECT_EQ(result, kIdOk);
  EXPECT_TRUE(Has(kSection, "bottom"));
  EXPECT_TRUE(Has("", "Polls"));
}

TEST_F(PickerDialogTest, EscAndTheCloseBoxEndWithoutWritingAnything) {
  enum class How { Esc, CloseBox, SystemMenuClose };
  for (How how : {How::Esc, How::CloseBox, How::SystemMenuClose}) {
    SCOPED_TRACE(static_cast<int>(how));
    profile_.writes.clear();
    const std::intptr_t result = Run([&](DialogHost& host) {
      switch (how) {
        case How::Esc: QTest::keyClick(Edit(host, IDC_SEED), Qt::Key_Escape); break;
        case How::CloseBox: host.close(); break;
        case How::SystemMenuClose: host.RouteSysCommand(0xF060, 0); break;
      }
    });
    EXPECT_EQ(result, kIdCancel);
    EXPECT_TRUE(profile_.writes.empty());
  }
}

TEST_F(PickerDialogTest, ResizingMovesOnlyTheOutputArea) {
  Run([&](DialogHost& host) {
    std::vector<QRect> before;
    for (QWidget* w : host.Controls()) before.push_back(w->geometry());
    struct Row {
      int width, height;
    };
    for (Row size : {Row{900, 500}, Row{480, 210}, Row{1200, 700}}) {
      SCOPED_TRACE(size.width);
      host.resize(size.width, size.height);
      QWidget* output = host.Control(IDC_OUTPUT);
      EXPECT_EQ(output->geometry(), QRect(11, 141, size.width - 22, size.height - 152));
      for (std::size_t i = 0; i < host.Controls().size(); ++i) {
        if (host.Controls()[i] != output) {
          EXPECT_EQ(host.Controls()[i]->geometry(), before[i]);
        }
      }
    }
    // Smaller than the margins: nothing left to show, and no failure.
    host.resize(20, 100);
    EXPECT_TRUE(host.Control(IDC_OUTPUT)->geometry().isEmpty());
  });
}

TEST_F(PickerDialogTest, OutputAreaWrapsAndIsReadOnly) {
  Run([&](DialogHost& host) {
    auto* output = qobject_cast<qt::OutputArea*>(host.Control(IDC_OUTPUT));
    ASSERT_NE(output, nullptr);
    // Thirty numbers do not fit one line of the area: they wrap.
    Type(host, IDC_PICKS, "30");
    Click(host, IDC_DOITNOW);
    EXPECT_TRUE(output->Layout().EndsInWrap(0));
    const std::string drawn = Text(host, IDC_OUTPUT);
    output->setFocus();
    QTest::keyClicks(output, "12");
    QTest::keyClick(output, Qt::Key_Backspace);
    EXPECT_EQ(Text(host, IDC_OUTPUT), drawn);
  });
}

TEST_F(PickerDialogTest, StaysOnTopAndOpensItsListsTallAndWide) {
  Run([&](DialogHost& host) {
    EXPECT_TRUE(host.windowFlags() & Qt::WindowStaysOnTopHint);
    for (int id : {IDC_LOTTERY, IDC_ALGORITHM}) {
      SCOPED_TRACE(id);
      auto* list = qobject_cast<qt::DropDownList*>(host.Control(id));
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->ListHeight(), 300);
      EXPECT_EQ(list->DroppedWidth(), 320);
      list->showPopup();
      EXPECT_GE(list->view()->width(), 320);
      list->hidePopup();
    }
  });
}

TEST_F(PickerDialogTest, TheContextMenuEndsWithTheAboutEntry) {
  Run([&](DialogHost& host) {
    ASSERT_NE(host.SystemMenu(), nullptr);
    const QList<QAction*> actions = host.SystemMenu()->actions();
    ASSERT_GE(actions.size(), 2);
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    EXPECT_EQ(actions.back()->text().toStdString(), "&About Numbrado...");
    EXPECT_EQ(actions.back()->data().toUInt(), 16u);
    // The keyboard opens it too: Shift+F10 or the menu key.
    QTest::keyClick(Edit(host, IDC_SEED), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(WaitFor([&] { return host.SystemMenu()->isVisible(); }));
    host.SystemMenu()->hide();
    watcher_.dialogs.clear();
    actions.back()->trigger();
    EXPECT_EQ(watcher_.dialogs, std::vector<std::string>{"About Numbrado"});
  });
}

TEST_F(PickerDialogTest, SystemCommands16To31OpenTheAboutBoxAnd32DoesNot) {
  struct Row {
    unsigned command;
    bool opens;
  };
  const Row rows[] = {{16, true}, {17, true}, {31, true}, {32, false}, {15, false}, {0, false}};
  Run([&](DialogHost& host) {
    CDialog& picker = host.Owner();
    for (const Row& row : rows) {
      SCOPED_TRACE(row.command);
      watcher_.dialogs.clear();
      picker.SendSysCommand(row.command);
      EXPECT_EQ(watcher_.dialogs.size(), row.opens ? 1u : 0u);
      EXPECT_TRUE(host.isVisible());
    }
  });
}

TEST_F(PickerDialogTest, F1OpensANonModalHelpWindowAndTheDialogGoesOn) {
  Run([&](DialogHost& host) {
    QTest::keyClick(Edit(host, IDC_PICKS), Qt::Key_F1);
    QWidget* help = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "numbradoHelp" && w->isVisible()) help = w;
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), &host);
    Type(host, IDC_TICKETS, "2");
    Click(host, IDC_DOITNOW);
    EXPECT_EQ(Lines(Text(host, IDC_OUTPUT)), 2);
    help->close();
  });
  EXPECT_TRUE(watcher_.boxes.empty());
}

TEST_F(PickerDialogTest, ABusyBatchStopsWhenCloseIsPressed) {
  // Sixty of sixty: each ticket takes some hundreds of draws, so this batch
  // would run for a while; Close is pressed from inside the first pump.
  bool sawBusy = false;
  const std::intptr_t result = Run([&](DialogHost& host) {
    Type(host, IDC_PICKS, "60");
    Type(host, IDC_TICKETS, "9999");
    QTimer::singleShot(0, [&] {
      sawBusy = Text(host, IDC_OUTPUT) == "Generating...";
      for (int id : {IDC_ALGORITHM, IDC_LOTTERY, IDC_POOL, IDC_PICKS, IDC_SEED, IDC_TICKETS,
                     IDC_APPLY, IDC_DOITNOW})
        EXPECT_FALSE(host.Control(id)->isEnabled()) << id;
      EXPECT_TRUE(host.Control(1)->isEnabled());
      Click(host, 1);
    });
    Click(host, IDC_DOITNOW);
  });
  EXPECT_TRUE(sawBusy);
  EXPECT_EQ(result, kIdOk);
  EXPECT_EQ(Stored("", "Polls"), 9999u);  // the stopped batch's count
}

TEST_F(PickerDialogTest, NothingSavedOpensCentredThenHalfItsHeightLower) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  Run([&](DialogHost& host) {
    CRect rect;
    CWnd(&host).GetWindowRect(&rect);
    // Placed before the window was framed: by its size without the frame.
    const int width = host.width(), height = host.height();
    const int left = (screen.left() + screen.left() + screen.width()) / 2 - width / 2;
    const int centredTop = (screen.top() + screen.top() + screen.height()) / 2 - height / 2;
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, centredTop + height / 2);
  });
}

TEST_F(PickerDialogTest, ASavedRectangleIsRestoredAsReadUnlessItCannotBeSeenOrUsed) {
  enum class Opens { AsRead, Corrected, Unsaved };
  struct Row {
    int left, top, right, bottom;
    Opens opens;
  };
  const Row rows[] = {
      {40, 30, 700, 330, Opens::AsRead},
      {600, 500, 1300, 900, Opens::AsRead},     // partly off the screen, caption on it
      {40, 30, 41, 31, Opens::Corrected},       // 1 x 1
      {40, 30, 540, 50, Opens::Corrected},      // 500 x 20
      {40, 30, 42, 330, Opens::Corrected},      // 2 px wide
      {900, 2000, 1400, 2300, Opens::Corrected},  // wholly off the screen
      {-30000, 30, -29300, 330, Opens::Corrected},
      {40, 30, 40, 330, Opens::Unsaved},        // no width
      {40, 30, 700, 30, Opens::Unsaved},        // no height
      {0, 0, 0, 330, Opens::Unsaved},           // only some values saved
      {700, 30, 40, 330, Opens::Unsaved},       // turned inside out
  };
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.left << ',' << row.top << ',' << row.right << ','
                                      << row.bottom);
    StoreRect(kSection, row.left, row.top, row.right, row.bottom);
    Run([&](DialogHost& host) {
      CRect rect;
      CWnd(&host).GetWindowRect(&rect);
      switch (row.opens) {
        case Opens::AsRead:
          EXPECT_EQ(rect, (CRect{row.left, row.top, row.right, row.bottom}));
          break;
        case Opens::Corrected:
          // Whole on the screen, and at least as large as the template makes it.
          EXPECT_TRUE(work.contains(QRect(rect.left, rect.top, rect.Width(), rect.Height())));
          EXPECT_GE(host.width(), qt::DialogUnitsToPixelsX(320));
          EXPECT_GE(host.height(), qt::DialogUnitsToPixelsY(129));
          break;
        case Opens::Unsaved:
          EXPECT_NE(rect.left, row.left);
          break;
      }
      EXPECT_EQ(host.Control(IDC_OUTPUT)->geometry(),
                QRect(11, 141, host.width() - 22, host.height() - 152));
      if (row.opens == Opens::Corrected) {
        // What Close saves is where the window really is.
        QTest::keyClick(&host, Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(WaitFor([&] { return !host.isVisible(); }));
        EXPECT_EQ(static_cast<int>(Stored(kSection, "left")), rect.left);
        EXPECT_EQ(static_cast<int>(Stored(kSection, "top")), rect.top);
        EXPECT_EQ(static_cast<int>(Stored(kSection, "right")), rect.right);
        EXPECT_EQ(static_cast<int>(Stored(kSection, "bottom")), rect.bottom);
      }
    });
  }
}

TEST_F(PickerDialogTest, AWildSavedRectangleOpensWithoutHarm) {
  StoreRect(kSection, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  Run([&](DialogHost& host) {
    EXPECT_TRUE(host.isVisible());
    EXPECT_LE(host.width(), 4 * QGuiApplication::primaryScreen()->virtualGeometry().width());
  });
}

}  // namespace
}  // namespace numbrado::test
