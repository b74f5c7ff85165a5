#include "PickerApp.h"

#include "NumbradoDlg.h"

const char* const kCompanyKey = "Quillmoor";

bool CPickerApp::InitInstance() {
  Enable3dControlsStatic();
  SetRegistryKey(kCompanyKey);

  {
    CPickerDialog picker;
    m_pMainWnd = &picker;
    picker.DoModal();  // Close, Esc and a failure all end the program alike; it
                       // clears m_pMainWnd
  }
  return false;  // no message loop of our own: the program ends here
}
