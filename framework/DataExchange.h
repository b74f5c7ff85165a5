// Dialog data exchange: DDX_Control, DDX_Text on strings and on unsigned
// numbers. Neutral code over CWnd (framework/DataExchange.cpp), so both back
// ends exchange, refuse and report the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// A number field's rule, the dialog's to give: its value from its whole text
// (nothing when refused), and the message a refusal shows.
struct UnsignedFieldRule {
  std::optional<std::uint32_t> (*read)(std::string_view text);
  const char* refusal;
};

// Attaches `control` to the dialog's control `id` on the first exchange;
// later exchanges leave it as it is.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
// The whole text; never refuses. Reads into the value, or sets the control,
// only when the two differ, so an unchanged long text is never copied.
void DDX_Text(CDataExchange* pDX, int id, std::string& value);
// Reading: `rule.read` of the text; a refusal shows `rule.refusal` (warning
// box) and fails the exchange. Showing: "%u", set only when the text differs.
void DDX_Text(CDataExchange* pDX, int id, std::uint32_t& value, const UnsignedFieldRule& rule);
