// Dialog data exchange: DDX_Control and DDX_Text on strings. Neutral code
// over CWnd (framework/DataExchange.cpp), so both back ends exchange, refuse
// and report the same way.
#pragma once

#include <memory>
#include <string>

#include "Wnd.h"

// Thrown by CDataExchange::Fail and caught by CDialog::UpdateData.
struct CUserException {};

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, bool saveAndValidate)
      : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

  // The control about to be exchanged; Fail focuses it.
  CWnd PrepareCtrl(int id);
  // As PrepareCtrl, and Fail also selects the control's whole text.
  CWnd PrepareEditCtrl(int id);
  // Focuses the last prepared control (selecting an edit's text) and ends
  // the exchange (throws CUserException).
  [[noreturn]] void Fail();

  const bool m_bSaveAndValidate;
  CWnd* const m_pDlgWnd;  // the dialog whose controls are exchanged

 private:
  int m_idLastControl = 0;
  bool m_bEditLastControl = false;
};

// Attaches `control` to the dialog's control `id` on the first exchange;
// later exchanges leave it as it is.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
// The whole text; never refuses. Reads into the value, or sets the control,
// only when the two differ.
void DDX_Text(CDataExchange* pDX, int id, std::string& value);
// Refuses what the last prepared control holds: shows `message` (warning
// box) and fails the exchange there.
[[noreturn]] void DDV_Refuse(CDataExchange* pDX, const std::string& message);
// A read-only output: showing hands the control the batch object itself
// (CWnd::SetWindowBatch); reading leaves the value as it is, as nothing
// the control shows can differ from what it was given.
void DDX_Text(CDataExchange* pDX, int id, const std::shared_ptr<const numbrado::BatchText>& batch);
