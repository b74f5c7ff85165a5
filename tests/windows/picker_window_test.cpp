// The picker dialog (template 102) and the About box (100) as real Win32
// windows under Wine, driven with window messages over an in-memory profile.
// The behaviour both desktops share is in tests/desktop; here is the Win32
// driver for it and what only the Win32 build has (classes and styles,
// the dialog font, the system menu's About box, WinHelp, icons, iconic
// painting).
#include "Win32DialogDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../desktop/PickerBehaviour.h"
#include "NumbradoDlg.h"
#include "resource.h"

namespace numbrado::wintest {
namespace {

using desktop::Ending;
using desktop::Key;
using desktop::PickerBehaviour;
using Step = ModalDriver::Step;

// Null when the dialog has no such control; HasControl relies on that.
HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
std::string Text(HWND dialog, int id) { return WindowText(Item(dialog, id)); }
// Sent, so it returns after the button's handler has finished, and a test can look at the result
// at once.
void Click(HWND dialog, int id) { SendMessageA(Item(dialog, id), BM_CLICK, 0, 0); }
// A key as the user presses it: through the queue, so the dialog's loop sees it.
void PostKey(HWND target, WPARAM key) {
  PostMessageA(target, WM_KEYDOWN, key, 1);
  // Bits 30 and 31 say that the key was down before and is now going up.
  PostMessageA(target, WM_KEYUP, key, 0xC0000001);
}
// Alt+key as the keyboard delivers it to the focused control; the dialog's
// loop turns it into focus (and, for a button, a click).
void PostAltKey(HWND dialog, char key) {
  // Without a focused control the dialog itself gets the key, which its loop handles as well.
  HWND focus = GetFocus() ? GetFocus() : dialog;
  PostMessageA(focus, WM_SYSCHAR, static_cast<WPARAM>(key), 0x20000001);  // bit 29: Alt held
}
// Client coordinates of the dialog, the ones the template and the resize rule use. The count of 2
// converts the rectangle as two points.
RECT ClientRectOf(HWND dialog, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}
CRect ToCRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Lets the shared picker tests run against a real window: their calls become window messages, and
// their questions are answered from the controls' state. The calls that use dialog_ are valid
// during a step, because RunModal sets it just before the step and clears it after the run.
class Win32PickerDriver : public desktop::PickerDriver {
 public:
  std::intptr_t RunModal(CDialog& picker, std::vector<PickerDriver::Step> steps) override {
    // The shared steps take no argument, while ModalDriver hands its steps the window. Each one is
    // wrapped so that dialog_ is set first.
    std::vector<ModalDriver::Step> windowSteps;
    for (auto& step : steps)
      windowSteps.push_back([this, step = std::move(step)](HWND dialog) {
        dialog_ = dialog;
        step();
      });
    const std::intptr_t result = modal_.Run(picker, std::move(windowSteps));
    // The window no longer exists, so the handle must not be used after the run; IsOpen then
    // answers false.
    dialog_ = nullptr;
    return result;
  }

  // Selects the old text first so that the first character replaces it. The characters go in one
  // by one, so the control and its dialog see each as a typed key.
  void Type(int id, const std::string& keys) override {
    HWND field = Item(dialog_, id);
    SetFocus(field);
    SendMessageA(field, EM_SETSEL, 0, -1);
    // Through unsigned char, or a character above 127 would be sign-extended to a huge key code.
    for (char k : keys) SendMessageA(field, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(k)), 1);
  }
  // Sets the whole text at once, past the handling of single characters; the clipboard is not
  // touched.
  void Paste(int id, const std::string& text) override { SetWindowTextA(Item(dialog_, id), text.c_str()); }
  // Qualified, because inside the class the plain name means this member and not the helper above.
  void Click(int id) override { wintest::Click(dialog_, id); }
  // An id of 0 means the control that has the focus now; another id moves the focus there first,
  // as a user would.
  void Press(Key key, int id) override {
    HWND target = id ? Item(dialog_, id) : GetFocus();
    if (id) SetFocus(target);
    PostKey(target ? target : dialog_, VirtualKey(key));
  }
  void PressAlt(char letter) override { PostAltKey(dialog_, letter); }
  // Each way is posted, so the step returns first and the modal loop then meets the message as it
  // would a user's.
  void End(Ending how) override {
    switch (how) {
      case Ending::Esc: PostKey(GetFocus() ? GetFocus() : dialog_, VK_ESCAPE); break;
      case Ending::CloseBox: PostMessageA(dialog_, WM_CLOSE, 0, 0); break;
      case Ending::SystemMenuClose: PostMessageA(dialog_, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    }
  }
  // Posted now, so waiting in the queue while the batch runs.
  void ClickWhileBusy(int id) override {
    // The message a clicked button sends to its parent: the id in the low word, BN_CLICKED in the
    // high word, and the button's handle.
    PostMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(dialog_, id)));
  }
  void CloseBoxWhileBusy() override { PostMessageA(dialog_, WM_CLOSE, 0, 0); }
  // Sent, so a modal box opened by the command runs and ends inside this call.
  void SendSysCommand(unsigned command) override { SendMessageA(dialog_, WM_SYSCOMMAND, command, 0); }
  void MoveWindow(const CRect& outer) override {
    ::MoveWindow(dialog_, outer.left, outer.top, outer.Width(), outer.Height(), TRUE);
  }
  void Resize(int width, int height) override {
    RECT r;
    // The outer rectangle supplies the corner that stays; width and height include the frame.
    GetWindowRect(dialog_, &r);
    ::MoveWindow(dialog_, r.left, r.top, width, height, TRUE);
  }

  std::string Caption() override { return WindowText(dialog_); }
  std::vector<desktop::ShownControl> Controls() override {
    std::vector<desktop::ShownControl> shown;
    // Walks the children in their window order, with their places in client coordinates.
    for (HWND c = GetWindow(dialog_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      shown.push_back({GetDlgCtrlID(c), WindowText(c), ToCRect(ClientRectOf(dialog_, c))});
    return shown;
  }
  bool HasControl(int id) override { return Item(dialog_, id) != nullptr; }
  std::string Text(int id) override { return wintest::Text(dialog_, id); }
  std::string SelectedText(int id) override {
    DWORD start = 0, end = 0;
    SendMessageA(Item(dialog_, id), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::string text = Text(id);
    // A selection that does not fit the text gives "?", which makes a comparison fail where substr
    // could throw.
    return start <= end && end <= text.size() ? text.substr(start, end - start) : std::string("?");
  }
  desktop::TextView View(int id) override {
    HWND edit = Item(dialog_, id);
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const LRESULT top = SendMessageA(edit, EM_LINEINDEX, static_cast<WPARAM>(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0)), 0);
    return {static_cast<std::size_t>(top), start, end};
  }
  void Select(int id, std::size_t start, std::size_t end) override {
    SendMessageA(Item(dialog_, id), EM_SETSEL, start, static_cast<LPARAM>(end));
  }
  std::vector<desktop::ListItem> Items(int id) override {
    HWND list = Item(dialog_, id);
    std::vector<desktop::ListItem> items;
    const auto count = SendMessageA(list, CB_GETCOUNT, 0, 0);
    // The count is compared as a signed number, so the -1 of a failed CB_GETCOUNT gives an empty
    // list and not an endless loop.
    for (WPARAM i = 0; static_cast<LRESULT>(i) < count; ++i) {
      char text[256] = {};
      SendMessageA(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      items.push_back({text, static_cast<std::intptr_t>(SendMessageA(list, CB_GETITEMDATA, i, 0))});
    }
    return items;
  }
  // CB_GETCURSEL gives -1 when nothing is selected.
  int Selection(int id) override { return static_cast<int>(SendMessageA(Item(dialog_, id), CB_GETCURSEL, 0, 0)); }
  CSize DroppedListSize(int id) override {
    RECT dropped{};
    SendMessageA(Item(dialog_, id), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    return {static_cast<int>(SendMessageA(Item(dialog_, id), CB_GETDROPPEDWIDTH, 0, 0)),
            static_cast<int>(dropped.bottom - dropped.top)};
  }
  bool IsEnabled(int id) override { return IsWindowEnabled(Item(dialog_, id)) != FALSE; }
  // The focus may sit in a window inside a control, such as a combo box's edit field, so the walk
  // goes up to the dialog's direct child. 0 means that the focus is nowhere in this dialog.
  int Focus() override {
    for (HWND f = GetFocus(); f && f != dialog_; f = GetParent(f))
      if (GetParent(f) == dialog_) return GetDlgCtrlID(f);
    return 0;
  }
  // The id is in the low word; the high word is a flag that a default button exists.
  int DefaultButton() override { return LOWORD(SendMessageA(dialog_, DM_GETDEFID, 0, 0)); }
  bool IsOpen() override { return dialog_ && IsWindow(dialog_) && IsWindowVisible(dialog_); }
  bool IsTopMost() override { return GetWindowLongA(dialog_, GWL_EXSTYLE) & WS_EX_TOPMOST; }
  std::vector<desktop::MenuEntry> SystemMenu() override {
    std::vector<desktop::MenuEntry> entries;
    HMENU menu = GetSystemMenu(dialog_, FALSE);
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
      char text[64] = {};
      // By position and not by id, since separators have no id to find them by.
      GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      MENUITEMINFOA info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_FTYPE;
      GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
      entries.push_back({GetMenuItemID(menu, i), text, (info.fType & MFT_SEPARATOR) != 0});
    }
    return entries;
  }
  CRect WindowRect() override {
    RECT r{};
    GetWindowRect(dialog_, &r);
    return ToCRect(r);
  }
  CSize PlacedSize() override {
    const CRect r = WindowRect();
    return {r.Width(), r.Height()};
  }
  CSize ClientSize() override {
    RECT r{};
    GetClientRect(dialog_, &r);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    return {r.right, r.bottom};
  }
  CRect Screen() override { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }
  CRect WorkArea() override {
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return ToCRect(work);
  }
  CSize DialogUnitsToPixels(int cx, int cy) override {
    // Starting at 0, 0, the mapped right and bottom are the two lengths in pixels, measured with
    // this dialog's font.
    RECT r{0, 0, cx, cy};
    MapDialogRect(dialog_, &r);
    return {r.right, r.bottom};
  }

  std::vector<desktop::ShownBox> Boxes() override {
    std::vector<desktop::ShownBox> boxes;
    for (const ShownBox& b : modal_.boxes)
      boxes.push_back({b.caption, b.text, b.exclamation, b.ownerIsRunDialog, b.ownerEnabled});
    return boxes;
  }
  std::vector<std::string> NestedDialogs() override { return modal_.dialogs; }
  // Drops the boxes and dialogs recorded so far, so a test can check what one later action shows.
  void ForgetShown() override {
    modal_.boxes.clear();
    modal_.dialogs.clear();
  }
  CWinApp& App() override { return app_; }
  MemoryProfileStore& Profile() override { return app_.profile; }

 private:
  static WPARAM VirtualKey(Key key) {
    switch (key) {
      case Key::Return: return VK_RETURN;
      case Key::Escape: return VK_ESCAPE;
      case Key::Tab: return VK_TAB;
      case Key::Up: return VK_UP;
      case Key::Down: return VK_DOWN;
      case Key::Backspace: return VK_BACK;
    }
    return 0;
  }

  // One app and one profile for the driver's whole life, so settings saved in one run are there
  // for the next RunModal.
  TestApp app_;
  ModalDriver modal_;
  HWND dialog_ = nullptr;  // during a run
};

// The factory makes a new driver when it is called, with an empty profile and nothing recorded.
INSTANTIATE_TEST_SUITE_P(Win32, PickerBehaviour,
                         ::testing::Values(desktop::PickerDriverKind{
                             "Win32", [] { return std::make_unique<Win32PickerDriver>(); }}),
                         desktop::PickerDriverKindName);

class PickerWindowTest : public ::testing::Test {
 protected:
  // Runs a new picker over the fixture's one app, so a second Run in the same test sees what the
  // first one saved.
  std::intptr_t Run(std::vector<Step> steps) {
    CPickerDialog picker;
    // Set anew for each run: the picker is a local object, and the pointer must not stay on the
    // one before.
    app_.m_pMainWnd = &picker;
    return driver_.Run(picker, std::move(steps));
  }

  TestApp app_;
  ModalDriver driver_;
};

TEST_F(PickerWindowTest, TheWindowAndItsControlsHaveTheTemplatesClassesStylesAndPlaces) {
  const res::DialogTemplate* tmpl = res::FindDialogTemplate(IDD_NUMBRADO_DIALOG);
  ASSERT_NE(tmpl, nullptr);
  Run({[&](HWND dialog) {
    const auto style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    // Compared with the whole mask and not just with zero, because WS_CAPTION consists of two bits
    // and one of them alone would not do.
    for (LONG bit : {WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_VISIBLE})
      EXPECT_EQ(style & static_cast<DWORD>(bit), static_cast<DWORD>(bit)) << std::hex << bit;
    EXPECT_TRUE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    std::vector<HWND> children;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    // The loop below pairs windows and template entries by position, so a different count has to
    // stop it here.
    ASSERT_EQ(children.size(), tmpl->controls.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
      const res::ControlTemplate& c = tmpl->controls[i];
      SCOPED_TRACE(::testing::Message() << "control " << i + 1 << " id " << c.id);
      HWND h = children[i];
      const char* expectedClass = c.kind == res::ControlKind::Edit       ? "Edit"
                                  : c.kind == res::ControlKind::ComboBox ? "ComboBox"
                                  : c.kind == res::ControlKind::Static   ? "Static"
                                                                         : "Button";
      EXPECT_EQ(ClassName(h), expectedClass);
      // The edit control draws its border itself and the combo box hands its
      // scroll bar to its list: both take those bits out of their own style.
      const auto actual = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
      // Bits the template asks for must be present; further ones that the control adds itself are
      // allowed.
      const DWORD kept = c.Style() & ~static_cast<DWORD>(WS_BORDER | WS_VSCROLL);
      EXPECT_EQ(actual & kept, kept) << std::hex << actual << " wants " << c.Style();
      // Where the template puts it: position and size each mapped from
      // dialog units, as the dialog manager does.
      RECT want{c.x, c.y, c.cx, c.cy};
      // With cx and cy in the right and bottom fields, the mapped right is a width and not an
      // edge, which is why it is compared with got.right - got.left.
      MapDialogRect(dialog, &want);
      const RECT got = ClientRectOf(dialog, h);
      if (c.id != IDC_OUTPUT) {  // the output area follows the resize rule instead
        EXPECT_EQ(got.left, want.left);
        EXPECT_EQ(got.top, want.top);
        // The height is not compared: for a combo box the template's height covers the opened
        // list, not the closed box.
        EXPECT_EQ(got.right - got.left, want.right);
      }
    }
  }});
}

// With the template's font every label fits its box on one line (the odds
// line excepted: it has two lines' room for its longer texts).
TEST_F(PickerWindowTest, EveryLabelFitsItsBoxInTheDialogFont) {
  Run({[&](HWND dialog) {
    HDC dc = GetDC(dialog);
    // A window's device context starts with the system font, so the dialog's own font has to be
    // selected before anything is measured.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    char face[64] = {};
    GetTextFaceA(dc, sizeof face, face);
    if (std::string(face) != "MS Sans Serif") {
      // The old font goes back and the context is released before the skip, which returns from
      // this step at once.
      SelectObject(dc, old);
      ReleaseDC(dialog, dc);
      GTEST_SKIP() << "the dialog font is drawn as " << face << " here";
    }
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      const std::string cls = ClassName(c);
      // The low four bits of a button's style hold its kind. Group boxes are labels and get
      // measured; other buttons are passed over.
      const LONG kind = GetWindowLongA(c, GWL_STYLE) & 0x0F;
      if (GetDlgCtrlID(c) == IDC_ODDS || (cls != "Static" && !(cls == "Button" && kind != BS_GROUPBOX)))
        continue;
      std::string text = WindowText(c);
      // The mark of the access key is not drawn as a character, so it must not count: "&Close" is
      // measured as "Close".
      std::erase(text, '&');
      SIZE extent{};
      GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
      RECT box;
      GetClientRect(c, &box);
      EXPECT_LE(extent.cx, box.right) << '"' << text << '"';
      EXPECT_LE(extent.cy, box.bottom) << '"' << text << '"';
    }
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
  }});
}

TEST_F(PickerWindowTest, TheAboutBoxSavesItsRectangleOnOkOnly) {
  RECT centred{};
  std::string built, version;
  bool pickerEnabled = true, iconShown = false;
  HWND picker = nullptr;
  // Called for the About box while it is open over the picker. The picker's handle is caught by
  // reference and is set in the step below before the box opens.
  driver_.onDialog = [&](HWND about) {
    GetWindowRect(about, &centred);
    pickerEnabled = IsWindowEnabled(picker) != FALSE;
    EXPECT_EQ(GetWindow(about, GW_OWNER), picker);
    for (HWND c = GetWindow(about, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (GetDlgCtrlID(c) == IDC_BUILDDATE) built = WindowText(c);
      if (WindowText(c).rfind("Numbrado Version", 0) == 0) version = WindowText(c);
      if (SendMessageA(c, STM_GETICON, 0, 0) != 0) iconShown = true;
    }
    // Posted, so the box ends after this callback has returned, through its own loop.
    PostMessageA(about, WM_COMMAND, IDOK, 0);
  };
  Run({[&](HWND dialog) {
    picker = dialog;
    // Returns once the box is closed, so what the callback noted is complete when the checks below
    // run.
    SendMessageA(dialog, WM_SYSCOMMAND, 16, 0);
  }});
  EXPECT_FALSE(pickerEnabled) << "modal over the picker";
  EXPECT_TRUE(iconShown) << "icon 128";
  EXPECT_EQ(version, "Numbrado Version " NUMBRADO_VERSION);
  EXPECT_EQ(built, __DATE__);
  // First opening: centred on the desktop, then half its height lower.
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int height = centred.bottom - centred.top;
  const int width = centred.right - centred.left;
  EXPECT_EQ(centred.left, GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2);
  // Half the height is taken off to centre the box and then added again, so its top lies at the
  // middle of the screen: on 768 lines with a box 201 high, 384 - 100 + 100 = 384.
  EXPECT_EQ(centred.top, GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2 + height / 2);
  // The About box keeps its values in the section with the empty name; the cast brings back the
  // sign of an edge left of or above the screen.
  EXPECT_EQ(static_cast<std::int32_t>(app_.profile.values[{"", "top"}]), centred.top);
  EXPECT_EQ(static_cast<std::int32_t>(app_.profile.values[{"", "right"}]), centred.right);

  // Esc leaves the saved rectangle as it was.
  app_.profile.writes.clear();
  // A new driver drops the callback that posted OK, so this time the box ends without it.
  driver_ = ModalDriver();
  Run({[&](HWND dialog) { SendMessageA(dialog, WM_SYSCOMMAND, 16, 0); }});
  // Covers the picker too, which ran and ended in the same run without saving.
  EXPECT_TRUE(app_.profile.writes.empty());
}

TEST_F(PickerWindowTest, SetsItsIconsBigSmallAndForDragging) {
  Run({[&](HWND dialog) {
    const auto icon = reinterpret_cast<HICON>(SendMessageA(dialog, WM_GETICON, ICON_BIG, 0));
    EXPECT_NE(icon, nullptr);
    EXPECT_EQ(icon, reinterpret_cast<HICON>(SendMessageA(dialog, WM_GETICON, ICON_SMALL, 0)));
    EXPECT_EQ(icon, reinterpret_cast<HICON>(SendMessageA(dialog, WM_QUERYDRAGICON, 0, 0)));
    // LoadIconA gives the same shared handle for the same resource, so handles can be compared
    // instead of pictures.
    EXPECT_EQ(icon, LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME)));
  }});
}

TEST_F(PickerWindowTest, F1AsksForTheHelpTopicOfTheActiveDialog) {
  driver_.onDialog = [](HWND about) {
    // Both messages are posted, and the queue keeps their order: the help key is handled before
    // the box is told to end.
    PostKey(GetFocus() ? GetFocus() : about, VK_F1);
    PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
  };
  // Two steps, one for each dialog: the first asks for help in the picker itself, the second opens
  // the About box, where the callback asks again.
  Run({[&](HWND dialog) { PostKey(GetFocus() ? GetFocus() : dialog, VK_F1); },
       [&](HWND dialog) { SendMessageA(dialog, WM_SYSCOMMAND, 16, 0); }});
  // A topic is 0x20000 plus the dialog's template number, picker first, in the order of the key
  // presses.
  const std::vector<unsigned> topics = {0x20000u + 102, 0x20000u + 100};
  EXPECT_EQ(app_.helpTopics, topics);
}

TEST_F(PickerWindowTest, MinimisedItPaintsItsIconAndMaximisedOrRestoredKeepsTheResizeRule) {
  std::string output;
  Run({[&](HWND dialog) {
    output = Text(dialog, IDC_OUTPUT);
    ShowWindow(dialog, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(dialog));
    // Forces erasing and painting right now, while the window is still minimised; otherwise the
    // restore could come first and the icon would not be painted.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ShowWindow(dialog, SW_RESTORE);
    EXPECT_FALSE(IsIconic(dialog));
    // The output is the same as before, so minimising and restoring did not generate new tickets.
    EXPECT_EQ(Text(dialog, IDC_OUTPUT), output);
    EXPECT_EQ(ClientRectOf(dialog, Item(dialog, IDC_OUTPUT)).top, 141) << "the resize rule after a restore";
    ShowWindow(dialog, SW_MAXIMIZE);
    RECT client;
    GetClientRect(dialog, &client);
    const RECT area = ClientRectOf(dialog, Item(dialog, IDC_OUTPUT));
    EXPECT_EQ(area.left, 11);
    EXPECT_EQ(area.top, 141);
    // Maximised, the right and bottom edges follow the client area at 11 pixels, while the left
    // and top stay where they were.
    EXPECT_EQ(area.right, client.right - 11);
    EXPECT_EQ(area.bottom, client.bottom - 11);
    ShowWindow(dialog, SW_RESTORE);
  }});
}

// A dialog whose template does not exist cannot be created: the run ends at
// once with -1, and the main window reference is cleared all the same.
TEST(DialogWithoutTemplate, DoModalReturnsMinusOneAndClearsTheMainWindow) {
  TestApp app;
  // No template has this number, so creating the dialog fails.
  CPlacementDialog missing(4242);
  // Set beforehand so that the null checked below can only come from DoModal.
  app.m_pMainWnd = &missing;
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_TRUE(app.profile.reads.empty()) << "nothing read from the profile";
}

}  // namespace
}  // namespace numbrado::wintest
