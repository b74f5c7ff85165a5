// Window handles of the Qt back end: a CWnd's handle is its QWidget.
// Internal to the Qt back end (tests of the back end may include it).
#pragma once

class CWnd;
class QWidget;

namespace numbrado::qt {

// The widget behind a handle (nullptr for an empty one or the desktop).
QWidget* WidgetOf(const CWnd& wnd);
QWidget* WidgetOf(void* hWnd);
// The handle of the whole desktop.
void* DesktopHandle();

}  // namespace numbrado::qt
