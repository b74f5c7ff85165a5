// The platform-neutral part of CDialog: data exchange and the standard OK,
// Cancel and command routing. Window work is in the back ends.
#include "Dialog.h"

#include "DataExchange.h"

CDialog::CDialog(int templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {}

bool CDialog::UpdateData(bool saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const CUserException&) {
    return false;  // already reported and focused by the exchange
  }
  return true;
}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(kIdOk);
}

void CDialog::OnCancel() { EndDialog(kIdCancel); }

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::OnCommand(int id, Notify code) {
  if (code != Notify::Clicked) return false;
  switch (id) {
    case kIdOk: OnOK(); return true;
    case kIdCancel: OnCancel(); return true;
    default: return false;
  }
}

void CDialog::OnSize(int, int) {}

IconHandle CDialog::OnQueryDragIcon() { return nullptr; }
