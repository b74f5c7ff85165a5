// The screens' work areas and the window's DPI with Qt.
#include <QGuiApplication>
#include <QScreen>

#include "Screens.h"

std::vector<CRect> GetMonitorWorkAreas() {
  std::vector<CRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect r = screen->availableGeometry();
    areas.push_back(CRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
  }
  return areas;
}

// Qt's logical pixels already follow the screen's density.
int CWnd::GetDpiForWindow() const { return 96; }
