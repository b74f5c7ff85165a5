// The program's dialog templates as data: both desktop back ends build their
// dialogs from these tables, so ids, texts, order and access keys agree.
// Style bits carry the Win32 values, so a Win32 back end can pass them on.
#pragma once

#include <cstdint>
#include <span>

namespace numbrado::res {

// Window and control style bits (Win32 values, named apart from the
// platform's macros so that both can be in scope).
namespace style {
inline constexpr std::uint32_t kPopup = 0x80000000u;
inline constexpr std::uint32_t kChild = 0x40000000u;
inline constexpr std::uint32_t kVisible = 0x10000000u;
inline constexpr std::uint32_t kCaption = 0x00C00000u;
inline constexpr std::uint32_t kBorder = 0x00800000u;
inline constexpr std::uint32_t kVScroll = 0x00200000u;
inline constexpr std::uint32_t kSysMenu = 0x00080000u;
inline constexpr std::uint32_t kThickFrame = 0x00040000u;
inline constexpr std::uint32_t kGroup = 0x00020000u;
inline constexpr std::uint32_t kTabStop = 0x00010000u;
inline constexpr std::uint32_t kMinimizeBox = 0x00020000u;  // on top-level windows
inline constexpr std::uint32_t kMaximizeBox = 0x00010000u;  // on top-level windows

inline constexpr std::uint32_t kDsModalFrame = 0x0080u;
inline constexpr std::uint32_t kDsSetForeground = 0x0200u;
inline constexpr std::uint32_t kDsSetFont = 0x0040u;

inline constexpr std::uint32_t kExAppWindow = 0x00040000u;

inline constexpr std::uint32_t kBsPushButton = 0x0000u;
inline constexpr std::uint32_t kBsDefPushButton = 0x0001u;
inline constexpr std::uint32_t kBsGroupBox = 0x0007u;

inline constexpr std::uint32_t kSsLeft = 0x0000u;
inline constexpr std::uint32_t kSsIcon = 0x0003u;
inline constexpr std::uint32_t kSsNoPrefix = 0x0080u;
inline constexpr std::uint32_t kSsCenterImage = 0x0200u;

inline constexpr std::uint32_t kEsMultiline = 0x0004u;
inline constexpr std::uint32_t kEsAutoVScroll = 0x0040u;
inline constexpr std::uint32_t kEsAutoHScroll = 0x0080u;
inline constexpr std::uint32_t kEsReadOnly = 0x0800u;
inline constexpr std::uint32_t kEsWantReturn = 0x1000u;
inline constexpr std::uint32_t kEsNumber = 0x2000u;

inline constexpr std::uint32_t kCbsDropDownList = 0x0003u;
inline constexpr std::uint32_t kCbsSort = 0x0100u;
}  // namespace style

// The Win32 predefined class each kind is made of: button 0x80, edit 0x81,
// static 0x82, combo box 0x85 (see ClassAtom).
enum class ControlKind { GroupBox, Static, Icon, Edit, ComboBox, PushButton };

inline constexpr std::uint16_t ClassAtom(ControlKind kind) {
  switch (kind) {
    case ControlKind::GroupBox:
    case ControlKind::PushButton: return 0x0080;
    case ControlKind::Edit: return 0x0081;
    case ControlKind::Static:
    case ControlKind::Icon: return 0x0082;
    case ControlKind::ComboBox: return 0x0085;
  }
  return 0;
}

inline constexpr int kNoId = -1;  // a control the code never addresses

struct ControlTemplate {
  ControlKind kind;
  int id;            // kNoId for -1
  const char* text;  // nullptr: none
  int x, y, cx, cy;  // dialog units
  std::uint32_t style;  // further styles; kChild | kVisible are added by Style()
  int iconId = 0;    // Icon: the icon resource it shows

  constexpr std::uint32_t Style() const { return style | style::kChild | style::kVisible; }
};

struct DialogTemplate {
  int id;
  bool extended;  // DLGTEMPLATEEX rather than DLGTEMPLATE
  std::uint32_t style;
  std::uint32_t exStyle;
  int x, y, cx, cy;  // dialog units
  const char* caption;
  int pointSize;
  const char* fontFace;
  std::span<const ControlTemplate> controls;
};

// Template 102 (the picker) or 100 (the About box); nullptr for any other.
const DialogTemplate* FindDialogTemplate(int id);

// String 101 ("&About Numbrado..."); nullptr for an unknown id.
const char* FindString(int id);

// A short help text shown for F1 in the dialog with this template; nullptr
// when there is none.
const char* FindHelpText(int templateId);

}  // namespace numbrado::res
