// Big texts go into a multi-line edit piece by piece while the thread's
// message loop runs; the control ends up with the exact text, reads whole
// meanwhile, and a new text replaces a fill that is still going on.
#include <gtest/gtest.h>

#include <string>

#include "EditFeeder.h"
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
