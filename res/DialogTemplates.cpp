/*
 * Two constant dialog descriptions, their help texts and one menu string sit here, reached through
 * lookups by resource id. A lookup hands back a pointer into static data, so it stays valid for
 * the whole run and the caller must not free it. Each dialog template refers to its control table
 * instead of copying it. Templates and help texts are keyed by the same ids in two separate
 * switches, so a new dialog needs a case in both.
 */
#include "DialogTemplates.h"

#include "resource.h"

namespace numbrado::res {
namespace {

using namespace style;
using K = ControlKind;

constexpr std::uint32_t kLabel = kGroup | kSsLeft | kSsCenterImage;
// kEsNumber only filters typed keys; pasted text can still hold other characters, so a reader of
// the field has to check it.
constexpr std::uint32_t kNumber = kBorder | kTabStop | kEsAutoHScroll | kEsNumber;
// With kCbsSort the list orders its own items, so an item's position need not match the order in
// which it was added.
constexpr std::uint32_t kList = kVScroll | kTabStop | kCbsDropDownList | kCbsSort;

// Order matters: it sets the tab order, and a label's access key moves to the next control that
// takes the focus, so each label stands right before its field. The right column ends at 313
// (161+152, 263+50, 7+306), which leaves a margin of 7 in the width of 320.
constexpr ControlTemplate kPickerControls[] = {
    {K::GroupBox, kNoId, nullptr, 7, 3, 141, 70, kBsGroupBox},
    {K::Static, kNoId, "&Lottery", 16, 13, 24, 12, kLabel},
    {K::ComboBox, IDC_LOTTERY, nullptr, 41, 13, 100, 13, kList},
    {K::Static, kNoId, "C&hoose", 14, 32, 25, 12, kLabel},
    {K::Edit, IDC_PICKS, nullptr, 41, 32, 20, 12, kNumber},
    {K::Static, kNoId, "&of", 62, 32, 8, 12, kLabel},
    {K::Edit, IDC_POOL, nullptr, 71, 32, 20, 12, kNumber},
    {K::PushButton, IDC_DOITNOW, "&Do it now!", 97, 32, 44, 18, kTabStop | kBsDefPushButton},
    {K::Static, kNoId, "&Tickets", 15, 54, 24, 12, kLabel},
    {K::Edit, IDC_TICKETS, nullptr, 41, 54, 20, 12, kBorder | kTabStop | kEsNumber},
    {K::GroupBox, kNoId, nullptr, 161, 3, 152, 51, kBsGroupBox},
    {K::Static, kNoId, "Algorith&m", 170, 13, 33, 12, kLabel},
    {K::ComboBox, IDC_ALGORITHM, nullptr, 206, 13, 100, 12, kList},
    {K::Static, kNoId, "&Seed", 183, 32, 21, 12, kLabel},
    {K::Edit, IDC_SEED, nullptr, 206, 32, 50, 12, kNumber},
    {K::PushButton, IDC_APPLY, "&Apply", 262, 32, 44, 18, kTabStop | kBsPushButton},
    {K::PushButton, 1, "&Close", 263, 59, 50, 14, kTabStop | kBsPushButton},
    {K::Static, kNoId, "Your Winning Numbers", 7, 77, 74, 8, kGroup | kSsLeft},
    {K::Edit, IDC_OUTPUT, nullptr, 7, 85, 306, 37,
     kBorder | kTabStop | kEsMultiline | kEsAutoVScroll | kEsReadOnly | kEsWantReturn},
    {K::Static, IDC_ODDS, "many", 161, 58, 100, 18, kGroup | kSsLeft},
};

// NUMBRADO_VERSION has to be a string literal, as it is joined to the text before it at compile
// time.
constexpr ControlTemplate kAboutControls[] = {
    {K::Icon, kNoId, nullptr, 11, 17, 20, 20, kSsIcon, IDR_MAINFRAME},
    {K::Static, kNoId, "Numbrado Version " NUMBRADO_VERSION, 40, 10, 119, 8, kGroup | kSsLeft | kSsNoPrefix},
    {K::Static, kNoId, "Proposes lottery tickets and states their odds.", 40, 24, 188, 8,
     kGroup | kSsLeft},
    {K::PushButton, 1, "OK", 178, 7, 50, 14, kGroup | kTabStop | kBsDefPushButton},
    {K::Static, IDC_BUILDDATE, "Static", 60, 38, 168, 10, kGroup | kSsLeft},
    {K::Static, kNoId, "Built:", 40, 38, 18, 10, kGroup | kSsLeft},
};

// kDsSetFont makes the point size and face count; dialog units scale with that font, so another
// font resizes the whole layout.
constexpr DialogTemplate kPicker{
    IDD_NUMBRADO_DIALOG,
    true,
    kPopup | kVisible | kCaption | kSysMenu | kThickFrame | kMinimizeBox | kMaximizeBox |
        kDsSetFont | kDsSetForeground,
    kExAppWindow,
    0, 0, 320, 129,
    "Sortilex",
    8, "MS Sans Serif",
    kPickerControls,
};

constexpr DialogTemplate kAbout{
    IDD_ABOUTBOX,
    false,
    kPopup | kCaption | kSysMenu | kDsModalFrame | kDsSetFont,
    0,
    0, 0, 235, 55,
    "About Numbrado",
    8, "MS Sans Serif",
    kAboutControls,
};

// The text quotes the labels in kPickerControls without their "&", so a renamed control needs a
// change here too.
constexpr const char* kPickerHelp =
    "Sortilex proposes lottery tickets.\n\n"
    "Choose a lottery from the list, or type how many numbers to choose (Choose) "
    "out of how many (of). Pick one of the three generators under Algorithm and "
    "set how many tickets to draw.\n\n"
    "Do it now! (or Enter) draws the next tickets. Apply, or a change of "
    "generator, restarts the generators from the Seed field first, so the same "
    "seed gives the same tickets again.\n\n"
    "Close remembers the lottery, the generator, the ticket count and the window's "
    "place; Esc ends without remembering anything. A right click on the window "
    "opens the About box.";

constexpr const char* kAboutHelp =
    "The About box names the program, its version and the day it was built. "
    "OK closes it and remembers where it was; Esc closes it without that.";

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
  switch (id) {
    case IDD_NUMBRADO_DIALOG: return &kPicker;
    case IDD_ABOUTBOX: return &kAbout;
    default: return nullptr;
  }
}

const char* FindString(int id) { return id == IDS_ABOUTBOX ? "&About Numbrado..." : nullptr; }

// Takes a dialog's id, not a control's: IDC_SEED, for example, gives nullptr.
const char* FindHelpText(int templateId) {
  switch (templateId) {
    case IDD_NUMBRADO_DIALOG: return kPickerHelp;
    case IDD_ABOUTBOX: return kAboutHelp;
    default: return nullptr;
  }
}

}  // namespace numbrado::res
