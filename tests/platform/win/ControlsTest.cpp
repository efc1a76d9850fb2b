// The EDIT, STATIC and BUTTON classes in a dialog on the headless screen:
// typing, editing keys and scrolling as shown, limits and notifications,
// check marks and clicks, and how labels are drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogTestSupport.h"

namespace win::testing {
namespace {

// Tests that use edit_ call OpenEdit first, and a further call puts the new dialog's edit there.
// Expected cells are counted from ClientCell, the client area's top left cell, so a control at
// column 1, row 1 is read at o.x + 1, o.y + 1.
class ControlsTest : public DialogTest {
 protected:
  // One edit of the given style and width (in cells) at column 1, row 1.
  HWND OpenEdit(DWORD style, int cols, Recorder* r) {
    // Template sizes are in dialog units, 4 to a column and 8 to a row, so cols * 4 makes an edit
    // of exactly cols cells. The second edit, two rows down, gives a test somewhere to move the
    // focus to.
    DialogTemplate t =
        MakeDialog("EDITS", 40 * 4, 6 * 8,
                   {EditText(101, 4, 8, cols * 4, 8, style), EditText(102, 4, 3 * 8, 10 * 4, 8),
                    DefPushButton("OK", IDOK, 4, 5 * 8, 32, 8)});
    // With no ids in endOn, no command ends the dialog while a test is still typing into it.
    r->endOn.clear();
    HWND d = OpenModeless(t, r);
    edit_ = GetDlgItem(d, 101);
    // Typed keys go to the window with the focus. The queue is then run dry so that the first
    // painting is done before a test reads cells.
    SetFocus(edit_);
    automation_.RunUntilIdle();
    return d;
  }
  // Reads from the cell where OpenEdit puts the edit. Cells without text come back as spaces, so
  // expected strings are padded to cols characters.
  std::string Shown(HWND d, int cols) {
    const POINT o = ClientCell(d);
    return Cells(o.x + 1, o.y + 1, cols);
  }
  HWND edit_ = nullptr;
};

TEST_F(ControlsTest, UpperCaseEditTurnsTypedLettersIntoCapitals) {
  struct Case {
    DWORD style;
    const char* typed;
    const char* text;
  };
  // Digits and punctuation pass unchanged, and the accented letter shows that capitals are made
  // beyond ASCII too (E9 becomes C9). The last row lacks ES_UPPERCASE and must keep its case.
  constexpr Case kCases[] = {
      {ES_UPPERCASE | ES_AUTOHSCROLL, "readme.txt", "README.TXT"},
      {ES_UPPERCASE | ES_AUTOHSCROLL, "Hard-Disk 1", "HARD-DISK 1"},
      {ES_UPPERCASE | ES_AUTOHSCROLL, "caf\xE9", "CAF\xC9"},
      {ES_AUTOHSCROLL, "Mixed Case", "Mixed Case"},
  };
  for (const Case& c : kCases) {
    Recorder r;
    HWND d = OpenEdit(c.style, 12, &r);
    automation_.Type(c.typed);
    EXPECT_EQ(Text(d, 101), c.text) << c.typed;
    DestroyWindow(d);
  }
}

TEST_F(ControlsTest, EditingKeysAndHorizontalScrollingAsShown) {
  Recorder r;
  HWND d = OpenEdit(ES_AUTOHSCROLL, 8, &r);
  automation_.Type("ABCDEFGHIJKL");
  // The caret after the last letter takes the field's last cell.
  EXPECT_EQ(Shown(d, 8), "FGHIJKL ");
  // Twelve letters and the caret's own cell need 13 cells; the field has 8, so 13 - 8 = 5 letters
  // are scrolled out and F comes first.
  EXPECT_EQ(SendMessage(edit_, EM_GETFIRSTVISIBLE, 0, 0), 5);
  const POINT o = ClientCell(d);
  EXPECT_TRUE(display_.CaretVisible());
  // The caret stands at text position 12, which is 12 - 5 = 7 cells into the field.
  EXPECT_EQ(display_.CaretX(), o.x + 1 + 7);
  EXPECT_EQ(display_.CaretY(), o.y + 1);

  automation_.Key(VK_HOME);
  EXPECT_EQ(Shown(d, 8), "ABCDEFGH");
  EXPECT_EQ(display_.CaretX(), o.x + 1);
  // From the start, Delete removes A, Right steps over B and Backspace removes B, which leaves ten
  // letters from C to L.
  automation_.Key(VK_DELETE);
  automation_.Key(VK_RIGHT);
  automation_.Key(VK_BACK);
  EXPECT_EQ(Text(d, 101), "CDEFGHIJKL");
  automation_.Key(VK_END);
  // End puts the caret at 10, and two steps left with Shift stretch the selection back to 8.
  // EM_GETSEL packs the start in the low word and the end in the high word.
  automation_.Key(VK_LEFT, display::kModShift);
  automation_.Key(VK_LEFT, display::kModShift);
  EXPECT_EQ(SendMessage(edit_, EM_GETSEL, 0, 0), static_cast<LRESULT>(MAKELONG(8, 10)));
  // The typed letter replaces the selected K and L, so ten letters become nine. With the caret's
  // cell that makes ten cells, and the view starts at position 2, the E.
  automation_.Type("z");
  EXPECT_EQ(Text(d, 101), "CDEFGHIJz");
  // Scrolled back as the text shrank, so no cell stands empty needlessly.
  EXPECT_EQ(Shown(d, 8), "EFGHIJz ");
}

TEST_F(ControlsTest, SelectionIsDrawnWhileTheEditHasTheFocus) {
  Recorder r;
  HWND d = OpenEdit(ES_AUTOHSCROLL, 8, &r);
  SetWindowText(edit_, "ABCD");
  // The range is packed into lParam with its end excluded, so 1 to 3 selects B and C.
  SendMessage(edit_, EM_SETSEL, 0, MAKELPARAM(1, 3));
  automation_.RunUntilIdle();
  const POINT o = ClientCell(d);
  // Character i stands at column 1 + i, so A, which is not selected, gives the background to
  // compare with.
  const uint8_t plain = CellAt(o.x + 1, o.y + 1).bg;
  EXPECT_NE(CellAt(o.x + 2, o.y + 1).bg, plain);
  EXPECT_NE(CellAt(o.x + 3, o.y + 1).bg, plain);
  EXPECT_EQ(CellAt(o.x + 4, o.y + 1).bg, plain);
  SetFocus(GetDlgItem(d, 102));
  automation_.RunUntilIdle();
  EXPECT_EQ(CellAt(o.x + 2, o.y + 1).bg, plain) << "hidden without the focus";
}

TEST_F(ControlsTest, LimitsStopTyping) {
  struct Case {
    const char* what;
    DWORD style;
    int cols;
    int limit;  // 0: no EM_LIMITTEXT
    const char* typed;
    const char* text;
  };
  constexpr Case kCases[] = {
      {"EM_LIMITTEXT", ES_AUTOHSCROLL | ES_UPPERCASE, 12, 3, "abcde", "ABC"},
      {"a field without scrolling holds what it shows", 0, 4, 0, "abcdef", "abcd"},
      {"a scrolling field goes on", ES_AUTOHSCROLL, 4, 0, "abcdef", "abcdef"},
      {"the smaller of limit and width", 0, 6, 4, "abcdef", "abcd"},
  };
  for (const Case& c : kCases) {
    Recorder r;
    HWND d = OpenEdit(c.style, c.cols, &r);
    // The limit must be set before typing, since the test is about keys refused while they arrive.
    if (c.limit) SendMessage(edit_, EM_LIMITTEXT, c.limit, 0);
    // Beeps add up across the rows on one display, so each row compares with its own starting
    // count.
    const int beeps = display_.BeepCount();
    automation_.Type(c.typed);
    EXPECT_EQ(Text(d, 101), c.text) << c.what;
    // A row counts as refused when the text differs from what was typed. An upper-case row
    // therefore fits this table only if it also loses letters, as "abcde" does when it ends as
    // "ABC".
    const bool refused = std::string(c.text) != c.typed;
    EXPECT_EQ(display_.BeepCount() > beeps, refused) << c.what;
    bool maxText = false;
    // One EN_MAXTEXT among the commands is enough; how often it comes is left open, as is the
    // number of beeps above.
    for (const Command& cmd : r.commands) maxText |= cmd == Command{101, EN_MAXTEXT};
    EXPECT_EQ(maxText, refused) << c.what;
    DestroyWindow(d);
  }
}

TEST_F(ControlsTest, EditTellsItsParentAboutChanges) {
  Recorder r;
  HWND d = OpenEdit(ES_AUTOHSCROLL, 10, &r);
  // Drops whatever opening and focusing the edit reported, so that the counts below start at zero.
  r.commands.clear();
  automation_.Type("ab");
  automation_.Key(VK_LEFT);
  automation_.Key(VK_BACK);
  automation_.Key(VK_BACK);  // nothing left of the caret
  int changes = 0;
  for (const Command& c : r.commands) changes += c == Command{101, EN_CHANGE};
  EXPECT_EQ(changes, 3) << "two letters and one deletion";
  SetDlgItemText(d, 101, "set");
  // The commands were not cleared, so this recount covers the three earlier changes and the one
  // that setting the text adds.
  changes = 0;
  for (const Command& c : r.commands) changes += c == Command{101, EN_CHANGE};
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(SendMessage(edit_, WM_GETTEXTLENGTH, 0, 0), 3);
}

TEST_F(ControlsTest, ClickPlacesTheCaret) {
  Recorder r;
  HWND d = OpenEdit(ES_AUTOHSCROLL, 10, &r);
  SetWindowText(edit_, "ABCDEF");
  // The focus is moved away first, so the click has to bring it back as well as place the caret.
  SetFocus(GetDlgItem(d, 102));
  // The point is in pixels of the edit's client area: two pixels into the fourth cell, the one
  // showing D. The caret goes in front of D, and the typed letter lands between C and D.
  automation_.ClickClient(edit_, 3 * kCellWidth + 2, 4);
  EXPECT_EQ(GetFocus(), edit_);
  automation_.Type("x");
  EXPECT_EQ(Text(d, 101), "ABCxDEF");
}

// WS_GROUP on 111 and on 121 starts two radio groups, {111, 112} and one that begins at 121. The
// push buttons are a single row high, which the release test relies on to find a point outside,
// and 132 starts disabled.
DialogTemplate CheckTemplate() {
  return MakeDialog("CHECKS", 40 * 4, 10 * 8,
                    {
                        AutoCheckBox("&Auto", 101, 4, 1 * 8, 40, 8),
                        CheckBox("&Plain", 102, 4, 2 * 8, 40, 8),
                        Control("&Three", 103, kButtonClass,
                                WS_VISIBLE | WS_TABSTOP | BS_AUTO3STATE, 4, 3 * 8, 40, 8),
                        AutoRadioButton("R&1", 111, 4, 5 * 8, 40, 8, WS_GROUP | WS_TABSTOP),
                        AutoRadioButton("R&2", 112, 4, 6 * 8, 40, 8),
                        AutoRadioButton("S&3", 121, 4, 7 * 8, 40, 8, WS_GROUP | WS_TABSTOP),
                        PushButton("&Go", 131, 20 * 4, 1 * 8, 32, 8),
                        PushButton("Off", 132, 20 * 4, 3 * 8, 32, 8, WS_DISABLED),
                    });
}

TEST_F(ControlsTest, ClicksAndSpaceChangeMarksAsTheStyleSays) {
  struct Case {
    const char* what;
    int id;
    bool space;               // Space on the focused button instead of a click
    std::vector<UINT> marks;  // after one, two and three clicks
  };
  // The automatic styles change their own mark at each click, the three-state one going from
  // checked to indeterminate to unchecked. The plain check box leaves its mark to the dialog, so
  // it stays at 0.
  const Case kCases[] = {
      {"automatic check box", 101, false, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {"automatic check box, Space", 101, true, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {"plain check box only reports", 102, false, {0, 0, 0}},
      {"three states", 103, false, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
  };
  for (const Case& c : kCases) {
    Recorder r;
    r.endOn.clear();
    HWND d = OpenModeless(CheckTemplate(), &r);
    HWND b = GetDlgItem(d, c.id);
    for (size_t i = 0; i < c.marks.size(); ++i) {
      if (c.space) {
        // Space acts on the focused button, so the focus is set by hand here; a mouse click has to
        // take it by itself, which the check after the mark proves.
        SetFocus(b);
        automation_.Key(VK_SPACE);
      } else {
        automation_.Click(b);
      }
      EXPECT_EQ(IsDlgButtonChecked(d, c.id), c.marks[i]) << c.what << ", click " << i + 1;
      EXPECT_EQ(GetFocus(), b) << c.what;
    }
    // The parent hears of each click whether or not the mark changed.
    EXPECT_EQ(r.Clicks(c.id), 3) << c.what;
    DestroyWindow(d);
  }
}

TEST_F(ControlsTest, AutomaticRadioButtonsClearTheirGroupOnly) {
  Recorder r;
  r.endOn.clear();
  HWND d = OpenModeless(CheckTemplate(), &r);
  // Marked by a call and not by a click, so that the clicks below fall in the first group alone.
  CheckDlgButton(d, 121, BST_CHECKED);
  automation_.Click(GetDlgItem(d, 111));
  automation_.Click(GetDlgItem(d, 112));
  EXPECT_EQ(IsDlgButtonChecked(d, 111), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(d, 112), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(d, 121), BST_CHECKED) << "another group keeps its mark";
  const POINT o = ClientCell(d);
  EXPECT_EQ(Cells(o.x + 1, o.y + 5, 6), "( ) R1");
  EXPECT_EQ(Cells(o.x + 1, o.y + 6, 6), "(*) R2");
}

TEST_F(ControlsTest, PushButtonClicksOnlyWhenReleasedOnItAndEnabled) {
  Recorder r;
  r.endOn.clear();
  HWND d = OpenModeless(CheckTemplate(), &r);
  // CellBox answers in screen cells, the unit the injected mouse events use, not in pixels.
  const RECT go = automation_.CellBox(GetDlgItem(d, 131));
  display_.InjectPress(go.left + 2, go.top);
  automation_.RunUntilIdle();
  // Between press and release the button reports itself as pushed, but no click has been sent yet.
  EXPECT_TRUE(SendDlgItemMessage(d, 131, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // Three rows down is outside the one-row button, so the release there must drop the pushed state
  // without a click.
  display_.InjectMove(go.left + 2, go.top + 3);
  display_.InjectRelease(go.left + 2, go.top + 3);
  automation_.RunUntilIdle();
  EXPECT_EQ(r.Clicks(131), 0) << "released away from the button";
  EXPECT_FALSE(SendDlgItemMessage(d, 131, BM_GETSTATE, 0, 0) & BST_PUSHED);

  automation_.Click(GetDlgItem(d, 131));
  EXPECT_EQ(r.Clicks(131), 1);
  automation_.Click(GetDlgItem(d, 132));
  // BM_CLICK skips the mouse, so this shows that the button itself refuses while disabled, not
  // just that the mouse cannot reach it.
  SendDlgItemMessage(d, 132, BM_CLICK, 0, 0);
  EXPECT_EQ(r.Clicks(132), 0) << "a disabled button does nothing";
  SendDlgItemMessage(d, 131, BM_CLICK, 0, 0);
  EXPECT_EQ(r.Clicks(131), 2);
}

TEST_F(ControlsTest, LabelsAreAlignedAndShowTheirMnemonic) {
  struct Case {
    DWORD style;
    const char* text;
    const char* shown;  // ten cells
    int underlined;     // cell of the mnemonic, -1 for none
  };
  // "Mid" leaves seven spare cells, three on the left and four on the right. "Right" starts at
  // cell 5, so its g is underlined at 5 + 2 = 7. A doubled & shows as one, and "Fish & Chips"
  // needs twelve cells, so it is cut after ten.
  constexpr Case kCases[] = {
      {SS_LEFT, "&Left", "Left      ", 0},
      {SS_CENTER, "Mid", "   Mid    ", -1},
      {SS_RIGHT, "Ri&ght", "     Right", 7},
      {SS_LEFT | SS_NOPREFIX, "A&B", "A&B       ", -1},
      {SS_LEFT, "Fish && Chips", "Fish & Chi", -1},
  };
  for (const Case& c : kCases) {
    Recorder r;
    HWND d = OpenModeless(
        MakeDialog("LABELS", 20 * 4, 3 * 8,
                   {Control(c.text, 101, kStaticClass, WS_VISIBLE | c.style, 4, 8, 10 * 4, 8)}),
        &r);
    const POINT o = ClientCell(d);
    EXPECT_EQ(Cells(o.x + 1, o.y + 1, 10), c.shown) << c.text;
    for (int i = 0; i < 10; ++i) {
      // All ten cells are looked at, so an underline in a wrong place fails as surely as a missing
      // one.
      EXPECT_EQ((CellAt(o.x + 1 + i, o.y + 1).attr & display::kAttrUnderline) != 0,
                i == c.underlined)
          << c.text << " cell " << i;
    }
    DestroyWindow(d);
  }
}

TEST_F(ControlsTest, TallLabelsWrapTheirWords) {
  Recorder r;
  // The label is ten cells wide and two rows high. "one two three" would need 13 cells, so the
  // line breaks before "three"; "three four" fills the second row exactly.
  HWND d = OpenModeless(
      MakeDialog("WRAP", 20 * 4, 4 * 8, {LText("one two three four", 101, 4, 8, 10 * 4, 2 * 8)}),
      &r);
  const POINT o = ClientCell(d);
  EXPECT_EQ(Cells(o.x + 1, o.y + 1, 10), "one two   ");
  EXPECT_EQ(Cells(o.x + 1, o.y + 2, 10), "three four");
}

TEST_F(ControlsTest, IconStaticShowsItsPictureAtItsSize) {
  Picture picture;
  picture.rows = {"/--\\", "\\__/"};
  RegisterIconResource("MINIMIZE", picture);
  Recorder r;
  HWND d = OpenModeless(
      MakeDialog("ABOUT", 20 * 4, 4 * 8,
                 {Icon("MINIMIZE", 101, 2 * 4, 1 * 8), Icon("NO_SUCH_ICON", 102, 10 * 4, 1 * 8)}),
      &r);
  const POINT o = ClientCell(d);
  EXPECT_EQ(Cells(o.x + 2, o.y + 1, 4), "/--\\");
  EXPECT_EQ(Cells(o.x + 2, o.y + 2, 4), "\\__/");
  // The template gave the icon no size, so these four columns and two rows come from the picture.
  const RECT box = automation_.CellBox(GetDlgItem(d, 101));
  EXPECT_EQ(box.right - box.left, 4);
  EXPECT_EQ(box.bottom - box.top, 2);
  EXPECT_NE(SendDlgItemMessage(d, 101, STM_GETICON, 0, 0), 0);
  EXPECT_EQ(SendDlgItemMessage(d, 102, STM_GETICON, 0, 0), 0) << "a missing icon shows nothing";
  ClearResources();
}

TEST_F(ControlsTest, ControlsCanBeMadeWithoutADialog) {
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "Holder";
  RegisterClass(&wc);
  // A popup without a frame at the screen's corner, so its client area, and the button placed at
  // 0, 0 in it, start at screen cell 0, 0.
  HWND holder = CreateWindow("Holder", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 160, nullptr, nullptr,
                             nullptr, nullptr);
  RegisterControlClasses();
  RegisterControlClasses();  // a second call changes nothing
  // For a child window the menu argument carries the control's id, here 7. The size is in pixels:
  // 80 by 16 is ten cells on one row.
  HWND b = CreateWindow(kButtonClass, "&Push", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 80, 16,
                        holder, reinterpret_cast<HMENU>(UINT_PTR{7}), nullptr, nullptr);
  ASSERT_TRUE(b);
  EXPECT_EQ(Cells(0, 0, 10), "[  Push  ]");
  // TRUE asks for a redraw, which brings up the angle marks of a default button.
  SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(Cells(0, 0, 10), "[< Push >]");
}

}  // namespace
}  // namespace win::testing
