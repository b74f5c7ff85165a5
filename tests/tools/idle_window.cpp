// An idle plain window of the same toolkit as the program: the end-to-end
// tests ask it at the same moments as the program, so that an answer is
// judged against what this machine gives an idle window right then.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Idle control"));
  window.resize(200, 80);
  window.show();
  return QApplication::exec();
}
