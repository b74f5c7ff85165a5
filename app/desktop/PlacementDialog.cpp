#include "PlacementDialog.h"

#include <algorithm>
#include <cstdint>

#include "ProfileStore.h"

namespace {
constexpr const char* kLeft = "left";
constexpr const char* kTop = "top";
constexpr const char* kRight = "right";
constexpr const char* kBottom = "bottom";

// right - left of values read from the profile, which may be anything:
// worked out wide and held to what an int can carry.
int Extent(std::int32_t from, std::int32_t to) {
  const std::int64_t extent = std::int64_t{to} - from;
  return static_cast<int>(std::clamp<std::int64_t>(extent, 0, INT32_MAX));
}
}  // namespace

std::string FileNameFromPath(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SourceFileName(const std::string& recordedPath) {
  std::string path = recordedPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return FileNameFromPath(path);
}

bool CPlacementDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // The template's size: the dialog's controls are laid out in it, so it is
  // the least size the dialog is of use at.
  CRect designed;
  GetWindowRect(&designed);

  numbrado::ProfileStore& profile = AfxGetProfile();
  auto read = [&](const char* entry) {
    return static_cast<std::int32_t>(profile.GetInt(m_strProfileSection, entry, 0));
  };
  CRect rect;
  rect.left = read(kLeft);
  rect.top = read(kTop);
  rect.right = read(kRight);
  rect.bottom = read(kBottom);

  // A rectangle turned inside out (right before left, bottom above top) is
  // as unusable as an empty one: it would ask for a negative size.
  if (rect.left >= rect.right || rect.top >= rect.bottom) {
    // Nothing usable saved: centred on the desktop, then half its height lower.
    CWnd desktop = CWnd::GetDesktopWindow();
    CenterWindow(&desktop);
    GetWindowRect(&rect);
    const int shift = Extent(rect.top, rect.bottom) / 2;
    rect.top += shift;
    rect.bottom += shift;
  } else {
    // A remembered rectangle may come from damage or from a screen that is
    // gone: one too small to use, or whose caption cannot be reached, is
    // brought back where it can be seen. Any other is restored as read.
    rect = VisibleWindowRect(rect, CSize{designed.Width(), designed.Height()},
                             GetMonitorWorkAreas());
  }
  MoveWindow(rect.left, rect.top, Extent(rect.left, rect.right), Extent(rect.top, rect.bottom),
             true);
  return true;
}

void CPlacementDialog::SavePlacement() {
  CRect rect;
  if (!GetWindowRect(&rect)) return;
  numbrado::ProfileStore& profile = AfxGetProfile();
  profile.WriteInt(m_strProfileSection, kLeft, rect.left);
  profile.WriteInt(m_strProfileSection, kTop, rect.top);
  profile.WriteInt(m_strProfileSection, kRight, rect.right);
  profile.WriteInt(m_strProfileSection, kBottom, rect.bottom);
}

void CPlacementDialog::OnOK() {
  // One write of the profile for the whole Close.
  numbrado::ProfileStore& profile = AfxGetProfile();
  profile.BeginBatch();
  SaveSettings();
  SavePlacement();
  profile.CommitBatch();
  CDialog::OnOK();
}
