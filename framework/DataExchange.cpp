// Data exchange over CWnd texts; the same on every back end.
#include "DataExchange.h"

#include "WinApp.h"

namespace {

void SetTextIfChanged(CWnd control, const std::string& text) {
  if (!control.WindowTextEquals(text)) control.SetWindowTextA(text);
}

}  // namespace

CWnd CDataExchange::PrepareCtrl(int id) {
  m_idLastControl = id;
  m_bEditLastControl = false;
  return m_pDlgWnd->GetDlgItem(id);
}

CWnd CDataExchange::PrepareEditCtrl(int id) {
  CWnd control = PrepareCtrl(id);
  m_bEditLastControl = true;
  return control;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_idLastControl != 0) {
    CWnd control = m_pDlgWnd->GetDlgItem(m_idLastControl);
    control.SetFocus();
    if (m_bEditLastControl) CEdit(control).SetSel(0, -1);
  }
  throw CUserException{};
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  if (control.IsValid()) return;  // attached by an earlier exchange
  control.m_hWnd = pDX->PrepareCtrl(id).m_hWnd;
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value) {
  CWnd control = pDX->PrepareEditCtrl(id);
  if (pDX->m_bSaveAndValidate) {
    if (!control.WindowTextEquals(value)) control.GetWindowTextA(value);
  } else
    SetTextIfChanged(control, value);
}

void DDX_Text(CDataExchange* pDX, int id, const std::shared_ptr<const numbrado::BatchText>& batch) {
  CWnd control = pDX->PrepareEditCtrl(id);
  if (!pDX->m_bSaveAndValidate) control.SetWindowBatch(batch);
}

void DDV_Refuse(CDataExchange* pDX, const std::string& message) {
  AfxMessageBox(message, kMbOk);
  pDX->Fail();
}
