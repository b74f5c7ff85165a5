// Big texts go into a multi-line edit piece by piece while the thread's
// message loop runs; the control ends up with the exact text, reads whole
// meanwhile, and a new text replaces a fill that is still going on.
#include <gtest/gtest.h>

#include <string>

#include "EditFeeder.h"  // windows.h before commctrl.h
#include <commctrl.h>
#include "Wnd.h"

namespace {

class EditFeederTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500,
                            300, nullptr, nullptr, nullptr, nullptr);
    edit_ = CreateWindowExA(0, "EDIT", "",
                            WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL |
                                ES_READONLY | ES_WANTRETURN,
                            11, 141, 458, 60, host_, nullptr, nullptr, nullptr);
    ASSERT_NE(edit_, nullptr);
    // The dialogs' font: Wine lays out its system font some ten times slower.
    font_ = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                        "MS Sans Serif");
    SendMessageA(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  void TearDown() override {
    DestroyWindow(host_);
    DeleteObject(font_);
  }

  // What a user's message loop does, until the fill is over.
  void RunLoopUntilFilled() {
    for (int turns = 0; numbrado::win32::FeedingText(edit_) && turns < 100000; ++turns) {
      MSG msg;
      if (GetMessageA(&msg, nullptr, 0, 0) <= 0) break;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  // The loop until the feeder's next idle turn has run: some pieces go in.
  void RunOneTurn() {
    MSG msg;
    while (numbrado::win32::FeedingText(edit_) && GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      if (msg.message == WM_TIMER) return;
    }
  }

  std::pair<DWORD, DWORD> Selection() const {
    DWORD start = 0, end = 0;
    SendMessageA(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }

  static std::string Clipboard() {
    std::string text;
    if (!OpenClipboard(nullptr)) return "(no clipboard)";
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      text = static_cast<const char*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  }
  static void SetClipboard(const std::string& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
  }

  std::string ControlText() const {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(edit_)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(edit_, text.data(), static_cast<int>(text.size()))));
    return text;
  }

  HWND host_ = nullptr;
  HWND edit_ = nullptr;
  HFONT font_ = nullptr;
};

std::string Tickets(int count, int picks, int pool) {
  std::string text;
  unsigned x = 1;
  for (int t = 0; t < count; ++t) {
    for (int i = 0; i < picks; ++i) {
      x = x * 1103515245u + 12345u;
      text += std::to_string(picks == pool ? i + 1 : static_cast<int>((x >> 8) % static_cast<unsigned>(pool)) + 1);
      text += '\t';
    }
    text += "\r\n";
  }
  return text;
}

// Short lines, one line longer than a piece (torn inside, never between CR
// and LF), and a text with no line end at all.
TEST_F(EditFeederTest, TheWholeTextArrivesExactly) {
  struct Row {
    const char* why;
    std::string text;
  };
  const Row rows[] = {
      {"3000 short tickets", Tickets(3000, 6, 49)},
      {"long tickets", Tickets(20, 1000, 1000)},
      {"one long line without its end", Tickets(1, 3000, 3000).substr(0, 15000)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    CWnd edit(edit_);
    edit.SetWindowTextA(row.text);
    EXPECT_NE(numbrado::win32::FeedingText(edit_), nullptr) << "a text this big is fed";
    EXPECT_EQ(edit.GetWindowTextA(), row.text) << "reads whole while it goes in";
    EXPECT_TRUE(edit.WindowTextEquals(row.text));
    RunLoopUntilFilled();
    EXPECT_EQ(numbrado::win32::FeedingText(edit_), nullptr);
    EXPECT_EQ(ControlText(), row.text);
    EXPECT_TRUE(edit.WindowTextEquals(row.text));
    EXPECT_FALSE(edit.WindowTextEquals(row.text.substr(1) + "x"));
  }
}

TEST_F(EditFeederTest, ANewTextReplacesAFillThatGoesOn) {
  CWnd edit(edit_);
  edit.SetWindowTextA(Tickets(5000, 6, 49));
  edit.SetWindowTextA("Generating...");
  EXPECT_EQ(numbrado::win32::FeedingText(edit_), nullptr);
  RunLoopUntilFilled();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(ControlText(), "Generating...");
}

TEST_F(EditFeederTest, SmallTextsAndOtherControlsGoInAtOnce) {
  CWnd edit(edit_);
  edit.SetWindowTextA("1\t2\t3\t\r\n");
  EXPECT_EQ(numbrado::win32::FeedingText(edit_), nullptr);
  EXPECT_EQ(ControlText(), "1\t2\t3\t\r\n");
  CWnd host(host_);  // not an edit
  host.SetWindowTextA(std::string(20000, 'x'));
  EXPECT_EQ(numbrado::win32::FeedingText(host_), nullptr);
  // A writable edit could be typed into between pieces: it takes its text whole.
  HWND writable = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 0, 0, 100, 40, host_,
                                  nullptr, nullptr, nullptr);
  CWnd(writable).SetWindowTextA(Tickets(1000, 6, 49));
  EXPECT_EQ(numbrado::win32::FeedingText(writable), nullptr);
  EXPECT_EQ(CWnd(writable).GetWindowTextA(), Tickets(1000, 6, 49));
}

// Select All and Copy while the rest still goes in: Ctrl+A, the context
// menu and EM_SETSEL 0 to -1 all select this way, and Ctrl+C and the context
// menu's Copy send WM_COPY. All of it selected copies all of the text; a
// part selected copies that part.
TEST_F(EditFeederTest, CopyDuringAFillGivesTheWholeTextOrTheSelectedPart) {
  const std::string text = Tickets(50000, 6, 49);
  CWnd edit(edit_);
  edit.SetWindowTextA(text);
  RunOneTurn();
  SendMessageA(edit_, EM_SETSEL, 0, -1);
  RunOneTurn();
  ASSERT_NE(numbrado::win32::FeedingText(edit_), nullptr) << "the fill still goes on";
  const auto length = static_cast<DWORD>(GetWindowTextLengthA(edit_));
  ASSERT_LT(length, text.size());
  EXPECT_EQ(Selection(), std::make_pair(DWORD{0}, length)) << "all there is, selected";
  SetClipboard("old");
  SendMessageA(edit_, WM_COPY, 0, 0);
  EXPECT_EQ(Clipboard(), text);

  SendMessageA(edit_, EM_SETSEL, 20, 60);
  RunOneTurn();
  ASSERT_NE(numbrado::win32::FeedingText(edit_), nullptr);
  SendMessageA(edit_, WM_COPY, 0, 0);
  EXPECT_EQ(Clipboard(), text.substr(20, 40));

  SendMessageA(edit_, EM_SETSEL, 0, -1);
  RunLoopUntilFilled();
  EXPECT_EQ(Selection(), std::make_pair(DWORD{0}, static_cast<DWORD>(text.size())));
  SendMessageA(edit_, WM_COPY, 0, 0);
  EXPECT_EQ(Clipboard(), text);
}

// Reading back a text the feeder gave asks nothing of the control while the
// control still holds it; once anything else sets its text, the control is
// asked again, and a fill that went on stops.
TEST_F(EditFeederTest, AHeldTextReadsWithoutAskingTheControlUntilAnotherTextComes) {
  static int asked = 0;
  const SUBCLASSPROC counter = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR) -> LRESULT {
    if (message == WM_GETTEXT || message == WM_GETTEXTLENGTH) ++asked;
    return DefSubclassProc(hwnd, message, wParam, lParam);
  };
  const std::string text = Tickets(3000, 6, 49);
  CWnd edit(edit_);
  edit.SetWindowTextA(text);
  RunLoopUntilFilled();
  ASSERT_TRUE(SetWindowSubclass(edit_, counter, 1, 0));
  asked = 0;
  EXPECT_EQ(edit.GetWindowTextA(), text);
  EXPECT_TRUE(edit.WindowTextEquals(text));
  EXPECT_FALSE(edit.WindowTextEquals(text.substr(1) + "x"));
  EXPECT_EQ(asked, 0);

  SetWindowTextA(edit_, "from elsewhere");  // another program's WM_SETTEXT
  EXPECT_EQ(numbrado::win32::HeldText(edit_), nullptr);
  EXPECT_EQ(edit.GetWindowTextA(), "from elsewhere");
  EXPECT_GT(asked, 0);
  RemoveWindowSubclass(edit_, counter, 1);

  edit.SetWindowTextA(text);
  RunOneTurn();
  ASSERT_NE(numbrado::win32::FeedingText(edit_), nullptr);
  SendMessageA(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("x"));
  EXPECT_EQ(numbrado::win32::FeedingText(edit_), nullptr) << "the fill stopped";
  const std::string shown = ControlText();
  RunOneTurn();
  EXPECT_EQ(ControlText(), shown) << "nothing more went in";
  EXPECT_EQ(edit.GetWindowTextA(), shown);
}

// The output holds the batch object it is given, short or long; given the
// one it holds again, it leaves text, view and selection as they are.
TEST_F(EditFeederTest, TheEditHoldsTheBatchObjectItIsGiven) {
  CWnd edit(edit_);
  for (const std::string& text : {std::string("1\t2\t\r\n3\t4\t\r\n"), Tickets(3000, 6, 49)}) {
    SCOPED_TRACE(text.size());
    const numbrado::SharedBatch batch = numbrado::MakeBatch(text);
    edit.SetWindowBatch(batch);
    RunLoopUntilFilled();
    ASSERT_NE(numbrado::win32::HeldBatch(edit_), nullptr);
    EXPECT_EQ(*numbrado::win32::HeldBatch(edit_), batch);
    EXPECT_EQ(ControlText(), text);
    SendMessageA(edit_, EM_SETSEL, 2, 5);
    edit.SetWindowBatch(batch);
    EXPECT_EQ(numbrado::win32::FeedingText(edit_), nullptr) << "nothing goes in again";
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{2, 5}));
  }
  const numbrado::SharedBatch next = numbrado::MakeBatch("5\t6\t\r\n");
  edit.SetWindowBatch(next);
  EXPECT_EQ(*numbrado::win32::HeldBatch(edit_), next);
  EXPECT_EQ(ControlText(), next->Bytes());
}

// The user reads from the top while the rest arrives: the view stays.
TEST_F(EditFeederTest, TheViewStaysAtTheTopWhileTheRestArrives) {
  CWnd edit(edit_);
  edit.SetWindowTextA(Tickets(3000, 6, 49));
  RunLoopUntilFilled();
  EXPECT_EQ(SendMessageA(edit_, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  DWORD start = 1, end = 1;
  SendMessageA(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 0u);
}

}  // namespace
