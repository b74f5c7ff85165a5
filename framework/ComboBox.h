// A drop-down list. Sorted lists (CBS_SORT in the template) keep their
// items in case-insensitive order; AddString returns where the item landed.
#pragma once

#include <cstdint>
#include <string>

#include "Wnd.h"

class CComboBox : public CWnd {
 public:
  static constexpr int kErr = -1;  // CB_ERR: no selection, bad position

  CComboBox() = default;
  using CWnd::CWnd;

  // [back end] for all below.
  int AddString(const std::string& text);  // position, or kErr
  int GetCount() const;
  int SetItemData(int position, std::intptr_t data);  // kErr for a bad position
  std::intptr_t GetItemData(int position) const;      // kErr for a bad position
  // Selects the item; a position outside the list (-1 included) clears the
  // selection and returns kErr.
  int SetCurSel(int position);
  int GetCurSel() const;  // kErr when nothing is selected
  void GetLBText(int position, std::string& text) const;
  // Minimum width in pixels of the opened list; returns the width set.
  int SetDroppedWidth(int width);
};
