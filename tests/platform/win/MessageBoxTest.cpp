// Message boxes answered with keys and the mouse, their look on the
// screen, their modality, and the answer without a window system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogTestSupport.h"

namespace win::testing {
namespace {

class MessageBoxTest : public DialogTest {
 protected:
  // Searches by resource name because the captions differ from test to test. The result is null
  // when no box is up, which the tests also use to see that it has closed.
  HWND Box() { return automation_.FindByResourceName("MESSAGEBOX"); }
};

TEST_F(MessageBoxTest, AnswersFromKeysAndTheMouse) {
  // Says how Case::key is to be read: a virtual key, a typed letter, a letter with Alt, or a
  // button id.
  enum Input { kKey, kText, kAlt, kClick };
  struct Case {
    const char* what;
    UINT flags;
    Input input;
    int key;  // virtual key, letter, or the id of the button to click
    int answer;
  };
  constexpr Case kCases[] = {
      {"OK by Enter", MB_OK, kKey, VK_RETURN, IDOK},
      {"OK by Esc", MB_OK | MB_ICONSTOP, kKey, VK_ESCAPE, IDOK},
      {"OK clicked", MB_OK, kClick, IDOK, IDOK},
      {"Yes is the default", MB_YESNO | MB_ICONQUESTION, kKey, VK_RETURN, IDYES},
      {"No as the second default", MB_YESNO | MB_DEFBUTTON2, kKey, VK_RETURN, IDNO},
      {"No by its letter", MB_YESNO, kText, 'n', IDNO},
      {"Yes by Alt and its letter", MB_YESNO, kAlt, 'y', IDYES},
      {"No clicked", MB_YESNO, kClick, IDNO, IDNO},
      {"Tab then Enter", MB_YESNO, kKey, VK_TAB, IDNO},
      {"Cancel by Esc", MB_OKCANCEL, kKey, VK_ESCAPE, IDCANCEL},
      {"Cancel clicked", MB_OKCANCEL | MB_ICONEXCLAMATION, kClick, IDCANCEL, IDCANCEL},
      {"Retry by Enter", MB_RETRYCANCEL, kKey, VK_RETURN, IDRETRY},
  };
  for (const Case& c : kCases) {
    // MessageBox does not return until it is answered, so the answer has to be queued beforehand.
    // The step runs once the box is up and waiting for input.
    automation_.WhenIdle([&] {
      HWND box = Box();
      ASSERT_TRUE(box) << c.what;
      switch (c.input) {
        case kKey:
          automation_.Key(static_cast<uint16_t>(c.key));
          // Tab only moves the focus, here from Yes to No, so Enter must follow to press the
          // button. That is why this case expects IDNO.
          if (c.key == VK_TAB) automation_.Key(VK_RETURN);
          break;
        case kText:
          automation_.Type(std::string(1, static_cast<char>(c.key)));
          break;
        case kAlt:
          automation_.AltKey(static_cast<char>(c.key));
          break;
        case kClick:
          automation_.Click(GetDlgItem(box, c.key));
          break;
      }
    });
    EXPECT_EQ(MessageBox(nullptr, "Question?", "Caption", c.flags), c.answer) << c.what;
    EXPECT_EQ(Box(), nullptr) << c.what;
    // A step left over would run during the next case and answer the wrong box.
    EXPECT_EQ(automation_.PendingSteps(), 0u) << c.what;
  }
}

TEST_F(MessageBoxTest, YesNoBoxHasNoEscapeAnswer) {
  // Three separate steps, run in order while the one box stays up. Splitting them lets the box
  // deal with Esc, and then with the close message, before the next step looks whether it is still
  // there.
  automation_.WhenIdle([&] { automation_.Key(VK_ESCAPE); });
  automation_.WhenIdle([&] {
    EXPECT_NE(Box(), nullptr) << "Esc did not answer";
    PostMessage(Box(), WM_CLOSE, 0, 0);
  });
  automation_.WhenIdle([&] {
    EXPECT_NE(Box(), nullptr) << "nor did closing it";
    // The letter finally ends the box. IDYES as the result shows that neither earlier attempt
    // supplied the answer.
    automation_.Type("y");
  });
  EXPECT_EQ(MessageBox(nullptr, "Are You Sure?", "Delete All Data", MB_ICONQUESTION | MB_YESNO),
            IDYES);
}

TEST_F(MessageBoxTest, ShowsCaptionMarkWrappedTextAndButtons) {
  const std::string text =
      "Minimum Keyword Length Out Of Range: the value must lie between two and nine, both "
      "included, and be written in decimal digits";
  std::vector<std::string> lines;
  automation_.WhenIdle([&] {
    HWND box = Box();
    ASSERT_TRUE(box);
    // The screen must be copied before Enter, since the box is gone by the time MessageBox returns
    // and the rows are examined.
    lines = automation_.ScreenLines();
    automation_.Key(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(nullptr, text.c_str(), "Input Error", MB_OK | MB_ICONEXCLAMATION), IDOK);

  // The caption, the mark, the text over several lines, and the button.
  int captionRow = -1, markRow = -1, buttonRow = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Keeps the first row with the caption, while the mark and the button keep the last row where
    // they are found. -1 means not seen.
    if (captionRow < 0 && line.find("Input Error") != std::string::npos) {
      captionRow = static_cast<int>(i);
    }
    if (line.find("(!)") != std::string::npos) markRow = static_cast<int>(i);
    if (line.find("[<  OK  >]") != std::string::npos) buttonRow = static_cast<int>(i);
  }
  ASSERT_GE(captionRow, 0);
  EXPECT_EQ(markRow, captionRow + 2);
  // Counts the rows strictly between mark and button: with the mark on row 10 and the button on
  // row 13 that is 2, the least accepted.
  EXPECT_GE(buttonRow - markRow - 1, 2) << "the text is wrapped over two lines at least";
  std::string joined;
  // Starts at the mark's row because the text begins beside it. The test for r >= 0 keeps a mark
  // that was not found, -1, from being used as an index.
  for (int r = markRow; r < buttonRow && r >= 0; ++r) joined += lines[static_cast<size_t>(r)];
  size_t at = 0;
  // Each search starts where the last word was found, so the words must appear in reading order. A
  // word split by the wrapping would not be found. After a miss the position stays put, and the
  // remaining words are still checked.
  for (const char* word :
       {"Minimum", "Keyword", "Range:", "between", "nine,", "decimal", "digits"}) {
    const size_t found = joined.find(word, at);
    EXPECT_NE(found, std::string::npos) << word;
    if (found != std::string::npos) at = found;
  }
}

// Unlike a menu label, the message text has no mnemonics, so a single & must reach the screen.
TEST_F(MessageBoxTest, ShowsAmpersandsAsTheyStand) {
  std::string screen;
  automation_.WhenIdle([&] {
    screen = automation_.ScreenText();
    automation_.Key(VK_RETURN);
  });
  MessageBox(nullptr, "Fish & Chips", "Menu", MB_OK);
  EXPECT_NE(screen.find("Fish & Chips"), std::string::npos);
}

TEST_F(MessageBoxTest, OwnerGetsNoInputWhileTheBoxIsUpAndTheBeepSounds) {
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "BoxOwner";
  RegisterClass(&wc);
  HWND owner = CreateWindow("BoxOwner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 800, 480, nullptr,
                            nullptr, nullptr, nullptr);
  const int beeps = display_.BeepCount();
  automation_.WhenIdle([&] {
    // Checked inside the step because the owner is disabled only while the box is up; after the
    // answer it must be enabled again.
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_EQ(display_.BeepCount(), beeps + 1);
    EXPECT_EQ(GetWindow(Box(), GW_OWNER), owner);
    automation_.Key(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(owner, "System Error", "Ferrow Already Running!", MB_ICONSTOP), IDOK);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST(MessageBoxWithoutWindowSystemTest, WritesTheTextAndGivesTheCautiousAnswer) {
  // The fallback is taken only when no window system exists. With one present, MessageBox would
  // open a box that nobody here answers.
  ASSERT_EQ(WindowSystem::Current(), nullptr);
  struct Case {
    UINT flags;
    int answer;
  };
  // The answer is the choice that does least: Cancel where the box offers it, No for a plain
  // Yes/No, and OK when there is nothing else.
  constexpr Case kCases[] = {{MB_OK, IDOK},
                             {MB_OKCANCEL, IDCANCEL},
                             {MB_YESNO, IDNO},
                             {MB_YESNOCANCEL, IDCANCEL},
                             {MB_RETRYCANCEL, IDCANCEL}};
  for (const Case& c : kCases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(nullptr, "Invalid Index No", "System Error", c.flags), c.answer);
    // The capture starts afresh for each case, so this compares the output of one call: caption,
    // colon, blank, text and a line end.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "System Error: Invalid Index No\n");
  }
}

}  // namespace
}  // namespace win::testing
