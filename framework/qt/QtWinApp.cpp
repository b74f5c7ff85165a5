// Start-up, profile, icon, help, message box and busy-mode pump with Qt.
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <chrono>
#include <map>
#include <memory>

#include "ApplicationName.h"
#include "Dialog.h"
#include "DialogTemplates.h"
#include "QtProfileStore.h"
#include "QtWnd.h"
#include "WinApp.h"
#include "resource.h"

using namespace numbrado::qt;

namespace {

// The window that a new modal box belongs to: the active modal dialog, or
// the main window.
QWidget* ModalOwner() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  CWinApp* app = AfxGetApp();
  return app && app->m_pMainWnd ? WidgetOf(*app->m_pMainWnd) : nullptr;
}

QString AppCaption() {
  CWinApp* app = AfxGetApp();
  return app ? QString::fromStdString(app->GetAppName()) : QString();
}

}  // namespace

void CWinApp::SetRegistryKey(const std::string& company) {
  m_ownedProfile = std::make_unique<numbrado::QtProfileStore>(company, m_strAppName);
  m_pProfile = m_ownedProfile.get();
}

IconHandle CWinApp::LoadIconA(int id) {
  if (id != IDR_MAINFRAME) return nullptr;
  static QIcon* icon = [] {
    auto* loaded = new QIcon;  // lives as long as the process: never destroyed
    for (int size : {16, 32, 48, 64, 128, 256})
      loaded->addFile(QStringLiteral(":/numbrado/icons/numbrado-%1.png").arg(size), QSize(size, size));
    return loaded;
  }();
  return icon;
}

void CWinApp::WinHelpA(unsigned topic) {
  // No help engine here: a small non-modal window with the dialog's help,
  // owned by the dialog so that the dialog's modality does not block it.
  const int templateId = static_cast<int>(topic - kHelpDialogBase);
  const char* text = numbrado::res::FindHelpText(templateId);
  QWidget* owner = ModalOwner();
  if (!text) return;

  static std::map<int, QPointer<QDialog>> open;
  if (QPointer<QDialog>& existing = open[templateId]) {
    existing->raise();
    existing->activateWindow();
    return;
  }
  auto* help = new QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint);
  help->setAttribute(Qt::WA_DeleteOnClose);
  help->setModal(false);
  help->setWindowModality(Qt::NonModal);
  help->setObjectName(QStringLiteral("numbradoHelp"));
  help->setWindowTitle(QStringLiteral("%1 Help").arg(AppCaption()));
  auto* label = new QLabel(QString::fromLatin1(text), help);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* layout = new QVBoxLayout(help);
  layout->addWidget(label);
  help->resize(360, help->heightForWidth(360) > 0 ? help->heightForWidth(360) : 220);
  open[templateId] = help;
  help->show();
}

int AfxMessageBox(const std::string& text, unsigned type, unsigned) {
  QMessageBox::Icon icon = QMessageBox::Warning;  // an OK box without icon warns
  switch (type & 0xF0u) {
    case 0x10: icon = QMessageBox::Critical; break;
    case 0x20: icon = QMessageBox::Question; break;
    case 0x40: icon = QMessageBox::Information; break;
    default: break;
  }
  QMessageBox box(icon, AppCaption(),
                  QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())),
                  QMessageBox::Ok, ModalOwner());
  box.setWindowModality(Qt::ApplicationModal);
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);  // over the topmost picker
  box.exec();
  return kIdOk;
}

numbrado::PumpThrottle::Pace AfxBusyPumpPace() {
  // Qt 6 cannot say whether events wait without handling them, so the clock
  // decides: a pump every few milliseconds keeps the window painting and
  // "&Close" answering. The clock itself costs about as much as a draw, so
  // it is read only every 64th time: a fraction of a microsecond of drawing
  // in between.
  return {64, std::chrono::milliseconds(8)};
}

// Qt cannot tell without handling the events: the pace alone decides.
bool AfxMessagesMayBeWaiting() { return true; }

namespace {
// The busy pump hands keys to no dialog handling: access keys, Tab, Enter
// and Esc do nothing while a batch runs, as under the Windows pump. A menu
// opened meanwhile (with the mouse) keeps its keys.
class DialogKeysOff : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (QApplication::activePopupWidget()) return false;
    switch (event->type()) {
      case QEvent::Shortcut:
        return true;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        switch (static_cast<QKeyEvent*>(event)->key()) {
          case Qt::Key_Tab:
          case Qt::Key_Backtab:
          case Qt::Key_Return:
          case Qt::Key_Enter:
          case Qt::Key_Escape:
            return true;
          default:
            return false;
        }
      default:
        return false;
    }
  }
};
}  // namespace

void AfxPumpMessages() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  DialogKeysOff keysOff;
  app->installEventFilter(&keysOff);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  app->removeEventFilter(&keysOff);
}

int AfxWinMain(int argc, char* argv[]) {
  QApplication qapp(argc, argv);
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  if (app->GetAppName().empty())
    app->SetAppName(numbrado::ApplicationNameFromPath(
        QCoreApplication::applicationFilePath().toLocal8Bit().toStdString()));
  QApplication::setApplicationName(QString::fromStdString(app->GetAppName()));
  QApplication::setDesktopFileName(QStringLiteral("io.github.numbrado.numbrado"));
  if (auto* icon = static_cast<QIcon*>(app->LoadIconA(IDR_MAINFRAME)))
    QApplication::setWindowIcon(*icon);
  if (app->InitInstance()) QApplication::exec();
  return app->ExitInstance();
}
