// A dialog that remembers its window rectangle in the profile: restored when
// it opens, saved when it ends with its OK command (not on cancel).
#pragma once

#include <string>

#include "Afx.h"

// The text after the last backslash of `path`; the whole path when it has
// none.
std::string FileNameFromPath(const std::string& path);

// The bare file name of a source path as the build recorded it, whatever
// separator the build uses: "NumbradoDlg.cpp" for "C:\src\app\NumbradoDlg.cpp"
// and for "/src/app/NumbradoDlg.cpp" alike.
std::string SourceFileName(const std::string& recordedPath);

class CPlacementDialog : public CDialog {
 public:
  explicit CPlacementDialog(int templateId, CWnd* parent = nullptr)
      : CDialog(templateId, parent) {}

  // Writes the outer rectangle to m_strProfileSection.
  void SavePlacement();

 protected:
  // The platform's start, then the saved rectangle, or the centred one moved
  // down by half its height when nothing usable is saved. A saved rectangle
  // smaller than the template's size, or whose caption lies off every
  // screen, is brought back to a size and place that can be seen.
  bool OnInitDialog() override;
  // The dialog's own settings, then its rectangle, in one batch that lands
  // before the platform's OK (which may refuse a field and keep the dialog
  // open: the values are written all the same).
  void OnOK() override;
  // What the dialog keeps in the profile besides its rectangle, written as
  // Close begins; nothing here.
  virtual void SaveSettings() {}

  // Empty: the application key itself.
  std::string m_strProfileSection;
};
