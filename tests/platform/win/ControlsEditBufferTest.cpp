// The single-line edit model on its own: typing rules, editing keys,
// selection and the visible window onto the text.
#include <gtest/gtest.h>

#include <string>

#include "win/EditBuffer.h"

namespace win {
namespace {

// Plays a small script of keys: letters type themselves, and
// '<' left, '>' right, '^' home, '$' end, '#' backspace, '~' delete,
// '{' shift+left, '}' shift+right, '[' shift+home, ']' shift+end.
void Play(EditBuffer& edit, const std::string& script) {
  for (char c : script) {
    switch (c) {
      case '<':
        edit.Left(false);
        break;
      case '>':
        edit.Right(false);
        break;
      case '^':
        edit.Home(false);
        break;
      case '$':
        edit.End(false);
        break;
      case '#':
        edit.Backspace();
        break;
      case '~':
        edit.Delete();
        break;
      case '{':
        edit.Left(true);
        break;
      case '}':
        edit.Right(true);
        break;
      case '[':
        edit.Home(true);
        break;
      case ']':
        edit.End(true);
        break;
      default:
        edit.Type(c);
        break;
    }
  }
}

struct ScriptCase {
  const char* script;
  bool upper;
  const char* text;
  size_t caret;
};

TEST(EditBufferTest, EditingKeysChangeTextAndCaret) {
  constexpr ScriptCase kCases[] = {
      {"abc", false, "abc", 3},        {"abc", true, "ABC", 3},
      {"a1_b-c", true, "A1_B-C", 6},   {"abc<<x", false, "axbc", 2},
      {"abc^x", false, "xabc", 1},     {"abc^>>$d", false, "abcd", 4},
      {"abc#", false, "ab", 2},        {"abc<#", false, "ac", 1},
      {"abc^~", false, "bc", 0},       {"abc~", false, "abc", 3},  // delete at the end does nothing
      {"^#abc", false, "abc", 3},     // backspace at the start does nothing
      {"abcd<{{x", false, "axd", 2},  // typing replaces the selection
      {"abcd[#", false, "", 0},        {"abcd^]~", false, "", 0},
      {"abcd<<}}<", false, "abcd", 2},  // Left collapses a selection to its start
      {"abcd^}}>", false, "abcd", 2},   // Right collapses it to its end
  };
  for (const auto& c : kCases) {
    EditBuffer edit(c.upper, true);
    edit.SetFieldWidth(20);
    Play(edit, c.script);
    EXPECT_EQ(edit.Text(), c.text) << "script " << c.script;
    EXPECT_EQ(edit.Caret(), c.caret) << "script " << c.script;
  }
}

TEST(EditBufferTest, UpperCaseFollowsTheWindowsCharacterSet) {
  struct Case {
    unsigned char in, out;
  };
  constexpr Case kCases[] = {{'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'1', '1'},   {0xE9, 0xC9},
                             {0xFE, 0xDE}, {0xF7, 0xF7}, {0xFF, 0x9F}, {0x9A, 0x8A}, {0xDF, 0xDF}};
  for (const auto& c : kCases) {
    EXPECT_EQ(static_cast<unsigned char>(EditBuffer::ToUpper(static_cast<char>(c.in))), c.out)
        << "byte " << int(c.in);
  }
}

TEST(EditBufferTest, ControlCharactersAreRefused) {
  EditBuffer edit(false, true);
  EXPECT_FALSE(edit.Type('\t'));
  EXPECT_FALSE(edit.Type('\r'));
  EXPECT_FALSE(edit.Type(0x7F));
  EXPECT_TRUE(edit.Type(static_cast<char>(0xE9)));  // accented letters are text
  EXPECT_EQ(edit.Length(), 1u);
}

TEST(EditBufferTest, LimitStopsTypingButNotSetText) {
  EditBuffer edit(true, true);
  edit.SetFieldWidth(5);
  edit.SetLimit(3);
  Play(edit, "abcdef");
  EXPECT_EQ(edit.Text(), "ABC");
  // A full field still accepts a character that replaces a selection.
  edit.SetSelection(0, 1);
  EXPECT_TRUE(edit.Type('x'));
  EXPECT_EQ(edit.Text(), "XBC");

  edit.SetText("longer than three");
  EXPECT_EQ(edit.Text(), "longer than three");
  EXPECT_EQ(edit.Caret(), 0u);
  edit.End(false);
  EXPECT_FALSE(edit.Type('x'));

  edit.SetLimit(0);  // back to the default
  EXPECT_EQ(edit.Limit(), EditBuffer::kDefaultLimit);
  EXPECT_TRUE(edit.Type('x'));
}

TEST(EditBufferTest, FieldWithoutScrollingHoldsOnlyWhatItShows) {
  EditBuffer edit(false, false);
  edit.SetFieldWidth(4);
  Play(edit, "abcdef");
  EXPECT_EQ(edit.Text(), "abcd");
  EXPECT_EQ(edit.FirstVisible(), 0u);
  EXPECT_EQ(edit.CaretCell(), 3);  // kept inside the field
  Play(edit, "<#x");
  EXPECT_EQ(edit.Text(), "abxd");
}

TEST(EditBufferTest, ScrollingKeepsTheCaretVisible) {
  EditBuffer edit(false, true);
  edit.SetFieldWidth(4);
  Play(edit, "abcdef");
  // The caret after "f" takes the last cell: "def" and the caret show.
  EXPECT_EQ(edit.FirstVisible(), 3u);
  EXPECT_EQ(edit.CaretCell(), 3);
  Play(edit, "^");
  EXPECT_EQ(edit.FirstVisible(), 0u);
  EXPECT_EQ(edit.CaretCell(), 0);
  Play(edit, ">>>>");
  EXPECT_EQ(edit.FirstVisible(), 1u);
  Play(edit, "$###");
  // Deleting from the end scrolls back so no cells stand empty while text is hidden.
  EXPECT_EQ(edit.Text(), "abc");
  EXPECT_EQ(edit.FirstVisible(), 0u);
}

TEST(EditBufferTest, ClickPlacesTheCaretInTheVisiblePart) {
  EditBuffer edit(false, true);
  edit.SetFieldWidth(4);
  Play(edit, "abcdef");
  edit.ClickAt(1);  // cell 1 shows "e"
  EXPECT_EQ(edit.Caret(), 4u);
  edit.ClickAt(50);
  EXPECT_EQ(edit.Caret(), 6u);
}

TEST(EditBufferTest, SetSelectionClampsAndRemoves) {
  struct Case {
    int start, end;
    size_t selStart, selEnd, caret;
  };
  constexpr Case kCases[] = {
      {0, -1, 0, 5, 5}, {1, 3, 1, 3, 3}, {3, 1, 1, 3, 1}, {2, 99, 2, 5, 5}, {9, 9, 5, 5, 5},
  };
  for (const auto& c : kCases) {
    EditBuffer edit(false, true);
    edit.SetFieldWidth(10);
    edit.SetText("hello");
    edit.SetSelection(c.start, c.end);
    EXPECT_EQ(edit.SelectionStart(), c.selStart) << c.start << "," << c.end;
    EXPECT_EQ(edit.SelectionEnd(), c.selEnd) << c.start << "," << c.end;
    EXPECT_EQ(edit.Caret(), c.caret) << c.start << "," << c.end;
  }
  EditBuffer edit(false, true);
  edit.SetText("hello");
  edit.SetSelection(0, 4);
  edit.SetSelection(-1, 0);
  EXPECT_EQ(edit.SelectionStart(), edit.SelectionEnd());
  EXPECT_EQ(edit.Caret(), 4u);
}

}  // namespace
}  // namespace win
