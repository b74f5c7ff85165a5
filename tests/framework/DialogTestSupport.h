// Running real dialogs modally in widget tests on Qt's offscreen platform:
// a script runs once the dialog is up, message boxes and nested dialogs are
// answered by a watcher, and whatever the script leaves open is cancelled.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "Afx.h"
#include "DialogHost.h"
#include "MemoryProfileStore.h"
#include "QtWnd.h"

namespace numbrado::test {

inline QApplication& EnsureQApplication() {
  static int argc = 1;
  static char name[] = "numbrado";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// What a message box showed.
struct ShownBox {
  std::string caption;
  std::string text;
  QMessageBox::Icon icon;
  std::string ownerTitle;  // of the window it was shown over
  bool modal = true;
};

// Answers every modal box that comes up while it lives: message boxes are
// recorded and confirmed; dialogs owned by another window (nested ones) go
// to `onDialog` (default: cancel).
class ModalWatcher {
 public:
  ModalWatcher() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
  }
  std::vector<ShownBox> boxes;
  std::vector<std::string> dialogs;  // captions of other modal dialogs seen
  std::function<void(QDialog&)> onDialog = [](QDialog& d) { d.reject(); };

 private:
  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      QWidget* owner = box->parentWidget();
      boxes.push_back({box->windowTitle().toStdString(), box->text().toStdString(), box->icon(),
                       owner ? owner->window()->windowTitle().toStdString() : std::string(),
                       box->windowModality() != Qt::NonModal});
      box->done(QMessageBox::Ok);
    } else if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->parentWidget()) {
      // Owned by another dialog: a nested one (the test's own has no owner).
      dialogs.push_back(dialog->windowTitle().toStdString());
      onDialog(*dialog);
    }
  }
  QTimer timer_;
};

inline DialogHost* HostOf(const CWnd& wnd) {
  return qobject_cast<DialogHost*>(numbrado::qt::WidgetOf(wnd));
}

// Runs `dialog` modally; `script` runs once it is up. Returns DoModal's
// result. A dialog that the script leaves open is cancelled.
inline std::intptr_t RunModal(CDialog& dialog, const std::function<void(DialogHost&)>& script) {
  QTimer::singleShot(0, [&dialog, &script] {
    DialogHost* host = HostOf(dialog);
    if (!host) {
      ADD_FAILURE() << "the dialog has no window";
      return;
    }
    QPointer<DialogHost> guard(host);
    host->activateWindow();
    if (!QTest::qWaitForWindowActive(host)) ADD_FAILURE() << "the dialog never became active";
    if (!guard) return;
    script(*host);
    if (guard && guard->isVisible()) guard->reject();
  });
  return dialog.DoModal();
}

// Processes events until `done` holds (mnemonics click their buttons with a
// short animation, for one); false only when ten seconds were not enough, a
// ceiling that tells "never" from "slowly" on any machine.
inline bool WaitFor(const std::function<bool()>& done) {
  return QTest::qWaitFor(done, 10000);
}

// A fresh application object with an in-memory profile, for each test.
class DialogTest : public ::testing::Test {
 protected:
  DialogTest() : app_("numbrado") { app_.SetProfileStore(&profile_); }

  std::uint32_t Stored(const std::string& section, const std::string& entry) {
    auto it = profile_.values.find({section, entry});
    EXPECT_NE(it, profile_.values.end()) << section << "/" << entry;
    return it == profile_.values.end() ? 0 : it->second;
  }
  bool Has(const std::string& section, const std::string& entry) {
    return profile_.values.count({section, entry}) != 0;
  }
  void StoreRect(const std::string& section, int left, int top, int right, int bottom) {
    profile_.values[{section, "left"}] = static_cast<std::uint32_t>(left);
    profile_.values[{section, "top"}] = static_cast<std::uint32_t>(top);
    profile_.values[{section, "right"}] = static_cast<std::uint32_t>(right);
    profile_.values[{section, "bottom"}] = static_cast<std::uint32_t>(bottom);
  }

  QApplication& qapp_ = EnsureQApplication();  // first: the rest needs it
  CWinApp app_;
  MemoryProfileStore profile_;
  ModalWatcher watcher_;
};

}  // namespace numbrado::test
