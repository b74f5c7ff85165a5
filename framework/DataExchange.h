// Dialog data exchange: DDX_Control, DDX_Text on strings and on unsigned
// numbers. Neutral code over CWnd (framework/DataExchange.cpp), so both back
// ends exchange, refuse and report the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Wnd.h"

class CDialog;

// What a refused number field shows (the platform's string 61719).
inline constexpr const char* kParseUnsignedMessage = "Please enter a positive integer.";
inline constexpr unsigned kParseUnsignedHelpId = 61719;

// Thrown by CDataExchange::Fail and caught by CDialog::UpdateData.
struct CUserException {};

class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, bool saveAndValidate)
      : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

  // The control about to be exchanged; Fail focuses it.
  CWnd PrepareCtrl(int id);
  // As PrepareCtrl, and Fail also selects the control's whole text.
  CWnd PrepareEditCtrl(int id);
  // Focuses the last prepared control (selecting an edit's text) and ends
  // the exchange (throws CUserException).
  [[noreturn]] void Fail();

  const bool m_bSaveAndValidate;
  CDialog* const m_pDlgWnd;

 private:
  int m_idLastControl = 0;
  bool m_bEditLastControl = false;
};

// Reads a number field's text; nothing when the text is refused.
using UnsignedReader = std::optional<std::uint32_t> (*)(std::string_view text);

// Attaches `control` to the dialog's control `id` on the first exchange;
// later exchanges leave it as it is.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
// The whole text; never refuses. Sets the control only when it differs.
void DDX_Text(CDataExchange* pDX, int id, std::string& value);
// Reading: at most 31 characters (a 32-byte buffer) go to `read`; a refusal
// shows kParseUnsignedMessage (warning box) and fails the exchange.
// Showing: "%u", set only when the text differs.
void DDX_Text(CDataExchange* pDX, int id, std::uint32_t& value, UnsignedReader read);
