#include "PickerApp.h"

#include "NumbradoDlg.h"

const char* const kCompanyKey = "Quillmoor";

bool CPickerApp::InitInstance() {
  Enable3dControlsStatic();
  SetRegistryKey(kCompanyKey);

  {
    CPickerDialog picker;
    m_pMainWnd = &picker;
    picker.DoModal();  // Close, Esc and a failure all end the program alike
    // A picker whose window was never made leaves the reference behind.
    if (m_pMainWnd == &picker) m_pMainWnd = nullptr;
  }
  return false;  // no message loop of our own: the program ends here
}
