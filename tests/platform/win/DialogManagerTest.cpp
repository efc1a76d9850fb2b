// Dialogs from templates through real message flows: where the controls
// land on the screen, the dialog keyboard (Tab, arrows, Enter, Esc,
// mnemonics), modal results and input blocking, modeless dialogs served
// while a loop pumps, and the item helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DialogTestSupport.h"

namespace win::testing {
namespace {

// Adds no state to DialogTest; the templates shared by several tests come from the free functions
// below.
class DialogManagerTest : public DialogTest {};

// ---- Layout -------------------------------------------------------------------------

TEST_F(DialogManagerTest, TemplateControlsShowWhereTheTemplatePutsThem) {
  // Dialog units: 4 per column and 8 per row.
  DialogTemplate t = MakeDialog("LAYOUT", 40 * 4, 10 * 8,
                                {
                                    LText("&Name:", -1, 1 * 4, 1 * 8, 6 * 4, 8),
                                    EditText(101, 8 * 4, 1 * 8, 10 * 4, 8),
                                    AutoCheckBox("&Check", 102, 1 * 4, 3 * 8, 10 * 4, 8),
                                    AutoRadioButton("&Radio", 103, 1 * 4, 4 * 8, 10 * 4, 8),
                                    GroupBox("Frame", 104, 22 * 4, 1 * 8, 16 * 4, 5 * 8),
                                    LText("Inside", 105, 24 * 4, 3 * 8, 8 * 4, 8),
                                    DefPushButton("OK", IDOK, 1 * 4, 8 * 8, 8 * 4, 8),
                                    PushButton("Cancel", IDCANCEL, 12 * 4, 8 * 8, 10 * 4, 8),
                                });
  Recorder r;
  // Text and marks are set after the dialog is open, so the cells read below also show that the
  // controls redraw when changed.
  HWND d = OpenModeless(t, &r);
  ASSERT_TRUE(d);
  SetDlgItemText(d, 101, "hello");
  CheckDlgButton(d, 102, BST_CHECKED);
  CheckDlgButton(d, 103, BST_CHECKED);

  RECT client;
  GetClientRect(d, &client);
  // 160 units at 4 per column make 40 columns, and 80 units at 8 per row make 10 rows;
  // GetClientRect gives the same size in pixels.
  EXPECT_EQ(client.right, 40 * kCellWidth);
  EXPECT_EQ(client.bottom, 10 * kCellHeight);

  // A control's cell is this origin plus its template position in columns and rows, so the edit at
  // 8 * 4, 1 * 8 is read at o.x + 8, o.y + 1.
  const POINT o = ClientCell(d);
  EXPECT_EQ(Cells(o.x + 1, o.y + 1, 5), "Name:");
  EXPECT_TRUE(CellAt(o.x + 1, o.y + 1).attr & display::kAttrUnderline) << "mnemonic N";
  EXPECT_FALSE(CellAt(o.x + 2, o.y + 1).attr & display::kAttrUnderline);
  EXPECT_EQ(Cells(o.x + 8, o.y + 1, 10), "hello     ");
  // The field stands out from the dialog face over its whole width.
  EXPECT_NE(CellAt(o.x + 17, o.y + 1).bg, CellAt(o.x + 18, o.y + 1).bg);
  // The ten-column field covers columns 8 to 17, and column 18 is the first one on the dialog face
  // again.
  EXPECT_EQ(CellAt(o.x + 8, o.y + 1).bg, CellAt(o.x + 17, o.y + 1).bg);
  EXPECT_EQ(Cells(o.x + 1, o.y + 3, 9), "[X] Check");
  EXPECT_EQ(Cells(o.x + 1, o.y + 4, 9), "(*) Radio");
  // The angle marks belong to the default button; Cancel, a plain one, has brackets alone.
  EXPECT_EQ(Cells(o.x + 1, o.y + 8, 8), "[< OK >]");
  EXPECT_EQ(Cells(o.x + 12, o.y + 8, 10), "[ Cancel ]");
  // The frame: corners drawn, its text in the top edge, the label inside it
  // shown on top of it.
  EXPECT_NE(CellAt(o.x + 22, o.y + 1).ch, U' ');
  // The frame is 16 columns by 5 rows from column 22, row 1, so this is the corner opposite the
  // one above.
  EXPECT_NE(CellAt(o.x + 37, o.y + 5).ch, U' ');
  EXPECT_EQ(Cells(o.x + 24, o.y + 1, 5), "Frame");
  EXPECT_EQ(Cells(o.x + 24, o.y + 3, 6), "Inside");
  // The caption on the row above the client area.
  EXPECT_NE(automation_.Line(o.y - 1).find("Test"), std::string::npos);
}

TEST_F(DialogManagerTest, DialogIsCentredOrPlacedByItsOwner) {
  Recorder r;
  HWND centred = OpenModeless(MakeDialog("CENTRED", 20 * 4, 4 * 8, {}), &r);
  RECT w;
  GetWindowRect(centred, &w);
  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  // Compares the left margin with the right one. They may differ by one cell, as when five spare
  // columns split into two and three.
  EXPECT_LE(std::abs(static_cast<int>(w.left) - (screenW - static_cast<int>(w.right))), kCellWidth);
  EXPECT_LE(std::abs(static_cast<int>(w.top) - (screenH - static_cast<int>(w.bottom))),
            kCellHeight);
  DestroyWindow(centred);

  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "PlainOwner";
  RegisterClass(&wc);
  // Without a frame the owner's client area starts at its own corner, column 10 and row 2. The
  // placed dialog is therefore expected at 10 + 3 = 13 columns and 2 + 1 = 3 rows.
  HWND owner = CreateWindow("PlainOwner", "", WS_POPUP | WS_VISIBLE, 10 * kCellWidth,
                            2 * kCellHeight, 400, 200, nullptr, nullptr, nullptr, nullptr);
  DialogTemplate placed = MakeDialog("PLACED", 20 * 4, 4 * 8, {});
  placed.x = 3 * 4;  // three columns and one row into the owner's client area
  placed.y = 1 * 8;
  HWND d = OpenModeless(placed, &r, owner);
  GetWindowRect(d, &w);
  EXPECT_EQ(w.left, 13 * kCellWidth);
  EXPECT_EQ(w.top, 3 * kCellHeight);
  EXPECT_EQ(GetWindow(d, GW_OWNER), owner);
}

// ---- Keyboard -----------------------------------------------------------------------

DialogTemplate TabTemplate() {
  // Built like the other items and then stripped of one style bit, so that being hidden is its
  // sole reason to be passed over; the next item loses its tab stop in the same way.
  DialogItemTemplate hidden = PushButton("Hidden", 104, 1 * 4, 5 * 8, 10 * 4, 8);
  hidden.style &= ~WS_VISIBLE;
  DialogItemTemplate noStop = AutoCheckBox("No stop", 105, 1 * 4, 6 * 8, 10 * 4, 8);
  noStop.style &= ~WS_TABSTOP;
  return MakeDialog("TABS", 30 * 4, 10 * 8,
                    {
                        EditText(101, 1 * 4, 1 * 8, 10 * 4, 8),
                        LText("&Label", -1, 1 * 4, 2 * 8, 10 * 4, 8),
                        EditText(102, 1 * 4, 3 * 8, 10 * 4, 8),
                        EditText(103, 1 * 4, 4 * 8, 10 * 4, 8, WS_DISABLED),
                        hidden,
                        noStop,
                        DefPushButton("OK", IDOK, 1 * 4, 8 * 8, 8 * 4, 8),
                        PushButton("Cancel", IDCANCEL, 12 * 4, 8 * 8, 10 * 4, 8),
                    });
}

TEST_F(DialogManagerTest, TabAndShiftTabVisitTheTabStopsInTemplateOrder) {
  Recorder r;
  r.endOn.clear();
  HWND d = OpenModeless(TabTemplate(), &r);
  ASSERT_TRUE(d);
  // The steps below are counted from here.
  EXPECT_EQ(FocusId(), 101) << "the first tab stop has the focus at the start";
  struct Step {
    uint8_t mods;
    int focus;
  };
  // Disabled, hidden and non-tab-stop controls and the label are passed over.
  constexpr Step kSteps[] = {
      {display::kModNone, 102},  {display::kModNone, IDOK},      {display::kModNone, IDCANCEL},
      {display::kModNone, 101},  {display::kModShift, IDCANCEL}, {display::kModShift, IDOK},
      {display::kModShift, 102}, {display::kModShift, 101},
  };
  int i = 0;
  // Four Tabs go once round, from Cancel back to the first edit, and four with Shift take the same
  // way backwards.
  for (const Step& s : kSteps) {
    automation_.Key(VK_TAB, s.mods);
    EXPECT_EQ(FocusId(), s.focus) << "step " << i;
    ++i;
  }
  EXPECT_EQ(r.Clicks(IDOK) + r.Clicks(IDCANCEL), 0) << "tabbing presses nothing";
}

TEST_F(DialogManagerTest, TabbingIntoAnEditSelectsItsText) {
  Recorder r;
  HWND d = OpenModeless(TabTemplate(), &r);
  SetDlgItemText(d, 102, "old");
  // The focus starts on 101, so a single Tab reaches the edit that was just filled.
  automation_.Key(VK_TAB);
  ASSERT_EQ(FocusId(), 102);
  EXPECT_EQ(SendDlgItemMessage(d, 102, EM_GETSEL, 0, 0), static_cast<LRESULT>(MAKELONG(0, 3)));
  // Typing replaces the selection; had the text not been selected, the old letters would still be
  // there.
  automation_.Type("new");
  EXPECT_EQ(Text(d, 102), "new");
}

// WS_GROUP splits the buttons into {101, 102, 103} and {104, 105}, and on OK it closes the second
// group. The first group is automatic and the second plain, so one dialog shows both kinds.
DialogTemplate RadioTemplate() {
  return MakeDialog("RADIOS", 30 * 4, 10 * 8,
                    {
                        AutoRadioButton("One", 101, 4, 1 * 8, 40, 8, WS_GROUP | WS_TABSTOP),
                        AutoRadioButton("Two", 102, 4, 2 * 8, 40, 8),
                        AutoRadioButton("Three", 103, 4, 3 * 8, 40, 8),
                        RadioButton("AND", 104, 4, 5 * 8, 40, 8, WS_GROUP | WS_TABSTOP),
                        RadioButton("OR", 105, 4, 6 * 8, 40, 8),
                        DefPushButton("OK", IDOK, 4, 8 * 8, 32, 8, WS_GROUP),
                    });
}

TEST_F(DialogManagerTest, ArrowsMoveWithinTheRadioGroupAndChoose) {
  Recorder r;
  r.endOn.clear();
  HWND d = OpenModeless(RadioTemplate(), &r);
  // Starts from a state with one mark, as the check after each key expects.
  CheckRadioButton(d, 101, 103, 101);
  SetFocus(GetDlgItem(d, 101));
  struct Step {
    int vk;
    int focus;
  };
  // The group wraps at its ends and never reaches the next group.
  constexpr Step kSteps[] = {{VK_DOWN, 102}, {VK_DOWN, 103},  {VK_DOWN, 101},
                             {VK_UP, 103},   {VK_RIGHT, 101}, {VK_LEFT, 103}};
  for (const Step& s : kSteps) {
    automation_.Key(static_cast<uint16_t>(s.vk));
    EXPECT_EQ(FocusId(), s.focus) << "key " << s.vk;
    // Looks at the whole group, so a mark left behind on the previous button fails as well as a
    // missing new one.
    for (int id = 101; id <= 103; ++id) {
      EXPECT_EQ(IsDlgButtonChecked(d, id), id == s.focus ? BST_CHECKED : BST_UNCHECKED)
          << "button " << id << " after key " << s.vk;
    }
  }

  // Plain radio buttons only report the click; the dialog sets the pair.
  SetFocus(GetDlgItem(d, 104));
  // Right and Left did the same as Down and Up above; here an arrow that moves the focus also
  // counts as a click on the button it reaches.
  automation_.Key(VK_DOWN);
  EXPECT_EQ(FocusId(), 105);
  EXPECT_EQ(r.Clicks(105), 1);
  EXPECT_EQ(IsDlgButtonChecked(d, 105), BST_UNCHECKED);
}

// None of the buttons is made as the default, so a test can choose one with DM_SETDEFID or see
// what happens without. The edit comes first and takes the focus at the start. Other is item 3 and
// also has id 3, which a later test uses to give it a mnemonic.
DialogTemplate ButtonsTemplate() {
  return MakeDialog("BUTTONS", 40 * 4, 8 * 8,
                    {
                        EditText(101, 4, 1 * 8, 40, 8),
                        PushButton("OK", IDOK, 4, 6 * 8, 32, 8),
                        PushButton("Cancel", IDCANCEL, 12 * 4, 6 * 8, 40, 8),
                        PushButton("Other", 3, 24 * 4, 6 * 8, 40, 8),
                    });
}

TEST_F(DialogManagerTest, EnterPressesTheDefaultAndEscCancels) {
  struct Case {
    const char* what;
    int focus;
    int defId;  // 0: leave the dialog without a default button
    int vk;
    INT_PTR result;
  };
  // Enter looks first at a focused push button, then at the default button, and falls back to OK
  // when there is neither. Esc ignores both and always means Cancel.
  constexpr Case kCases[] = {
      {"Enter without a default button means OK", 101, 0, VK_RETURN, IDOK},
      {"Enter presses the default button", 101, 3, VK_RETURN, 3},
      {"Enter presses the focused push button", IDCANCEL, 0, VK_RETURN, IDCANCEL},
      {"the focused push button wins over the default", 3, IDOK, VK_RETURN, 3},
      {"Esc cancels", 101, 3, VK_ESCAPE, IDCANCEL},
  };
  for (const Case& c : kCases) {
    Recorder r;
    // Any of the three buttons ends the dialog with its own id, so the result tells which one was
    // pressed.
    r.endOn = {IDOK, IDCANCEL, 3};
    const INT_PTR result = RunModal(ButtonsTemplate(), &r, {[&](HWND d) {
                                      // The focus is set before the default, so a default named
                                      // explicitly is in force when the key arrives.
                                      SetFocus(GetDlgItem(d, c.focus));
                                      if (c.defId) SendMessage(d, DM_SETDEFID, c.defId, 0);
                                      automation_.Key(static_cast<uint16_t>(c.vk));
                                    }});
    EXPECT_EQ(result, c.result) << c.what;
    // Ending a modal dialog must also remove its window, or the next row would open a second one
    // beside it.
    EXPECT_EQ(automation_.FindByResourceName("BUTTONS"), nullptr) << c.what;
  }
}

TEST_F(DialogManagerTest, EnterAndEscPressOnlyWhatIsThere) {
  const DialogItemTemplate notice = CText("Please Wait...", 101, 4, 8, 80, 8);
  const DialogItemTemplate cancel = PushButton("&Cancel", IDCANCEL, 4, 3 * 8, 40, 8);
  const DialogItemTemplate ok = DefPushButton("OK", IDOK, 4, 3 * 8, 40, 8);
  struct Case {
    const char* what;
    bool closeBox;
    std::vector<DialogItemTemplate> items;
    int vk;
    int pressed;  // the command the dialog gets, 0 for none
  };
  // Enter needs a button to press. Esc needs either a Cancel button or a close box; with the close
  // box alone the dialog still gets IDCANCEL, though no control has that id.
  const Case kCases[] = {
      {"a wait notice ignores Enter", false, {notice}, VK_RETURN, 0},
      {"a wait notice ignores Esc", false, {notice}, VK_ESCAPE, 0},
      {"Enter presses the focused Cancel, there being no OK",
       true,
       {notice, cancel},
       VK_RETURN,
       IDCANCEL},
      {"a progress dialog with only Cancel takes Esc",
       false,
       {notice, cancel},
       VK_ESCAPE,
       IDCANCEL},
      {"a dialog with a close box takes Esc without a Cancel button",
       true,
       {notice, ok},
       VK_ESCAPE,
       IDCANCEL},
      {"Enter presses OK", true, {notice, ok}, VK_RETURN, IDOK},
  };
  for (const Case& c : kCases) {
    DialogTemplate t = MakeDialog("KEYS", 30 * 4, 5 * 8, c.items);
    // Without WS_SYSMENU the dialog has no close box, which takes away the second way for Esc to
    // work.
    if (!c.closeBox) t.style &= ~WS_SYSMENU;
    Recorder r;
    r.endOn.clear();
    HWND d = OpenModeless(t, &r);
    const int beeps = display_.BeepCount();
    automation_.Key(static_cast<uint16_t>(c.vk));
    // The sum is checked first, so that pressing both buttons, or one of them twice, fails even if
    // the right one is among them.
    EXPECT_EQ(r.Clicks(IDOK) + r.Clicks(IDCANCEL), c.pressed ? 1 : 0) << c.what;
    if (c.pressed) {
      EXPECT_EQ(r.Clicks(c.pressed), 1) << c.what;
    } else {
      // A key that presses nothing is answered with exactly one beep.
      EXPECT_EQ(display_.BeepCount(), beeps + 1) << c.what;
    }
    DestroyWindow(d);
  }
}

TEST_F(DialogManagerTest, ModalDialogReturnsTheButtonClicked) {
  struct Case {
    const char* what;
    int click;  // 0: close the dialog from its frame instead
    INT_PTR result;
  };
  // The results are written as plain numbers, 1 for OK and 2 for Cancel, and closing from the
  // frame gives the same as Cancel.
  constexpr Case kCases[] = {
      {"OK", IDOK, 1}, {"Cancel", IDCANCEL, 2}, {"closed from the frame", 0, 2}};
  for (const Case& c : kCases) {
    Recorder r;
    const INT_PTR result = RunModal(ButtonsTemplate(), &r, {[&](HWND d) {
                                      if (c.click) {
                                        automation_.Click(GetDlgItem(d, c.click));
                                      } else {
                                        // Posted and not sent, so the script returns to the modal
                                        // loop before the close is handled there.
                                        PostMessage(d, WM_SYSCOMMAND, SC_CLOSE, 0);
                                      }
                                    }});
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(r.inits, 1) << c.what;
  }
}

// Counts what reaches a plain top-level window.
struct OwnerLog {
  int presses = 0;
  int paints = 0;
};
// Global because a window procedure gets no pointer to the test; the test that uses it sets it
// back to zero first.
OwnerLog g_owner;

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Presses are counted and then go on to DefWindowProc like the other messages.
  if (msg == WM_LBUTTONDOWN) ++g_owner.presses;
  if (msg == WM_PAINT) {
    ++g_owner.paints;
    PAINTSTRUCT ps;
    // BeginPaint marks the window as painted. Without it WM_PAINT would keep coming and the queue
    // would never run idle.
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(DialogManagerTest, ModalDialogKeepsOtherWindowsFromInputButNotFromPainting) {
  g_owner = {};
  WNDCLASS wc;
  wc.lpfnWndProc = OwnerProc;
  wc.lpszClassName = "CountingOwner";
  RegisterClass(&wc);
  // Covers the whole screen, so cell 1, 1 is on it as long as no dialog lies there.
  HWND owner = CreateWindow("CountingOwner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0,
                            GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                            nullptr, nullptr, nullptr);
  Recorder modelessLog;
  modelessLog.endOn.clear();
  const DialogTemplate radios = RadioTemplate();
  // A second window besides the owner, to show that a modal dialog blocks more than the window it
  // belongs to. The recorder travels in the last parameter.
  HWND other = CreateDialogIndirectParam(nullptr, &radios, owner, RecordingProc,
                                         reinterpret_cast<LPARAM>(&modelessLog));
  // The first paintings have to be over before they are counted, or a late one would pass for
  // painting during the modal dialog.
  automation_.RunUntilIdle();
  const int paintsBefore = g_owner.paints;

  Recorder r;
  const INT_PTR result =
      RunModal(ButtonsTemplate(), &r,
               {[&](HWND) {
                  EXPECT_FALSE(IsWindowEnabled(owner));
                  EXPECT_FALSE(IsWindowEnabled(other));
                  automation_.ClickCell(1, 1);  // on the owner, away from both dialogs
                  // Asks for a repaint of the disabled owner. The click and this request are
                  // handled after the step returns, so their effect is checked in the next step.
                  InvalidateRect(owner, nullptr, TRUE);
                },
                [&](HWND d) {
                  EXPECT_EQ(g_owner.presses, 0);
                  EXPECT_GT(g_owner.paints, paintsBefore);
                  automation_.Click(GetDlgItem(d, IDOK));
                }},
               owner);
  // The modal dialog has to give input back to both windows when it ends.
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_TRUE(IsWindowEnabled(other));
  // The same click as before now arrives, which shows that the zero above came from the blocking
  // and not from a wrong cell.
  automation_.ClickCell(1, 1);
  EXPECT_EQ(g_owner.presses, 1);
}

TEST_F(DialogManagerTest, ModelessCancelIsServedWhileALoopPumps) {
  DialogTemplate t = MakeDialog("PROGRESS", 30 * 4, 6 * 8,
                                {CText("Working", 101, 4, 1 * 8, 26 * 4, 8),
                                 PushButton("&Cancel", IDCANCEL, 10 * 4, 4 * 8, 10 * 4, 8)});
  // CreateDialogIndirectParam is called directly here, and a modeless dialog shows itself at
  // creation only if its template has this style.
  t.style |= WS_VISIBLE;
  Recorder r;
  r.endOn.clear();  // the progress dialog stays open; the operation looks at a flag
  HWND d =
      CreateDialogIndirectParam(nullptr, &t, nullptr, RecordingProc, reinterpret_cast<LPARAM>(&r));
  ASSERT_TRUE(d);
  // Stands for a long operation that pumps messages between pieces of work. It stops as soon as
  // the wanted number of clicks is in, and after 500 rounds at the latest, so a lost click fails a
  // check and does not hang the test.
  auto pumpUntil = [&](int clicks) {
    for (int step = 0; step < 500 && r.Clicks(IDCANCEL) < clicks; ++step) {
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // IsDialogMessage has to see each message first, because it turns Esc into the Cancel
        // command. What it took is already handled and must not be dispatched again.
        if (!IsDialogMessage(d, &msg)) {
          TranslateMessage(&msg);
          DispatchMessage(&msg);
        }
      }
      display_.AdvanceClock(5);
    }
  };
  const RECT box = automation_.CellBox(GetDlgItem(d, IDCANCEL));
  display_.InjectClick(box.left + 1, box.top);
  pumpUntil(1);
  EXPECT_EQ(r.Clicks(IDCANCEL), 1);
  display_.InjectKey(VK_ESCAPE, 0x1B);
  // Clicks are counted from the start of the dialog, so the Esc is the second one.
  pumpUntil(2);
  EXPECT_EQ(r.Clicks(IDCANCEL), 2);
  EXPECT_TRUE(IsWindowVisible(d));
  DestroyWindow(d);
  // Destroying the window is what ends a modeless dialog for good; after that its handle is no
  // dialog.
  EXPECT_FALSE(IsDialog(d));
}

TEST_F(DialogManagerTest, SetDefIdMovesTheDefaultAndHiddenButtonsAreNotPressed) {
  // A progress dialog: OK hidden while the work runs, Cancel in its place.
  DialogItemTemplate ok = DefPushButton("OK", IDOK, 10 * 4, 4 * 8, 10 * 4, 8);
  ok.style &= ~WS_VISIBLE;
  // OK and Cancel share one place in the template, so just one of them may be visible at a time
  // until Cancel is moved below.
  DialogTemplate t = MakeDialog("DEFID", 30 * 4, 6 * 8,
                                {LText("Status", 101, 4, 1 * 8, 20 * 4, 8), ok,
                                 PushButton("Cancel", IDCANCEL, 10 * 4, 4 * 8, 10 * 4, 8)});
  Recorder r;
  r.endOn.clear();
  HWND d = OpenModeless(t, &r);
  SetFocus(GetDlgItem(d, 101));  // nothing pressable has the focus
  // The id comes in the low word and the DC_HASDEFID mark in the high word. Being hidden does not
  // take the default away from OK; it keeps it from being pressed.
  EXPECT_EQ(SendMessage(d, DM_GETDEFID, 0, 0), static_cast<LRESULT>(MAKELONG(IDOK, DC_HASDEFID)));
  const int beeps = display_.BeepCount();
  automation_.Key(VK_RETURN);
  EXPECT_EQ(r.Clicks(IDOK), 0) << "a hidden default button is not pressed";
  EXPECT_EQ(display_.BeepCount(), beeps + 1);

  // Finished: Cancel hidden, OK shown and the default.
  ShowWindow(GetDlgItem(d, IDCANCEL), SW_HIDE);
  // OK was hidden since the dialog opened, so its cells are read below for the first time.
  ShowWindow(GetDlgItem(d, IDOK), SW_SHOW);
  SendMessage(d, DM_SETDEFID, IDOK, 0);
  automation_.Key(VK_ESCAPE);
  EXPECT_EQ(r.Clicks(IDCANCEL), 0) << "a hidden Cancel button is not pressed";
  const POINT o = ClientCell(d);
  // The ten-cell button centres its label between the angle marks of the default.
  EXPECT_EQ(Cells(o.x + 10, o.y + 4, 10), "[<  OK  >]");
  automation_.Key(VK_RETURN);
  EXPECT_EQ(r.Clicks(IDOK), 1);

  // Moving the default redraws both buttons.
  ShowWindow(GetDlgItem(d, IDCANCEL), SW_SHOW);
  // In pixels: 40 is column 5 and 96 is twelve cells. On row 3 Cancel no longer covers OK, so both
  // can be read.
  MoveWindow(GetDlgItem(d, IDCANCEL), 40, 3 * kCellHeight, 96, kCellHeight, TRUE);
  SendMessage(d, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_EQ(SendMessage(d, DM_GETDEFID, 0, 0),
            static_cast<LRESULT>(MAKELONG(IDCANCEL, DC_HASDEFID)));
  // The type bits show that the old default went back to a plain push button, and the cells below
  // show that the screen followed.
  EXPECT_EQ(GetWindowLong(GetDlgItem(d, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_EQ(Cells(o.x + 10, o.y + 4, 10), "[   OK   ]");
  EXPECT_EQ(Cells(o.x + 5, o.y + 3, 12), "[< Cancel >]");
}

TEST_F(DialogManagerTest, MnemonicsPickTheirControl) {
  DialogTemplate t = MakeDialog("MNEMONICS", 40 * 4, 8 * 8,
                                {
                                    LText("&Name:", -1, 4, 1 * 8, 24, 8),
                                    EditText(101, 8 * 4, 1 * 8, 40, 8),
                                    AutoCheckBox("&Check", 102, 4, 3 * 8, 40, 8),
                                    PushButton("&Go", 103, 4, 5 * 8, 32, 8),
                                    LText("Fish && &Chips", -1, 12 * 4, 5 * 8, 60, 8, SS_NOPREFIX),
                                    DefPushButton("OK", IDOK, 4, 7 * 8, 32, 8),
                                });
  // The expected values cover the focus, the check mark, the push button and the edit's text
  // together, so a letter that does one thing too many fails as well.
  struct Case {
    const char* what;
    int focus;
    bool alt;
    char letter;
    int focusAfter;
    UINT checked;
    int goClicks;
    const char* editText;
  };
  // With the focus on Go, the label "Fish && &Chips" comes before the check box for a search that
  // goes on from there and wraps; SS_NOPREFIX must keep its C from counting. In an edit a plain
  // letter is text, so a mnemonic needs Alt there, while on a check box the letter alone picks.
  constexpr Case kCases[] = {
      {"Alt+label letter moves to the next control", 103, true, 'n', 101, 0, 0, ""},
      {"Alt+letter skips a label shown without prefixes", 103, true, 'c', 102, BST_CHECKED, 0, ""},
      {"Alt+letter from an edit presses a push button", 101, true, 'g', 101, 0, 1, ""},
      {"a plain letter in an edit is typed", 101, false, 'c', 101, 0, 0, "c"},
      {"a plain letter elsewhere picks", 102, false, 'g', 102, 0, 1, ""},
      {"letters match in either case", 102, false, 'N', 101, 0, 0, ""},
      {"no control has the letter", 101, true, 'x', 101, 0, 0, ""},
  };
  for (const Case& c : kCases) {
    Recorder r;
    r.endOn.clear();
    // A fresh dialog for each row, because a mark or typed letter from one row would upset the
    // next.
    HWND d = OpenModeless(t, &r);
    SetFocus(GetDlgItem(d, c.focus));
    if (c.alt) {
      automation_.AltKey(c.letter);
    } else {
      automation_.Type(std::string(1, c.letter));
    }
    EXPECT_EQ(FocusId(), c.focusAfter) << c.what;
    EXPECT_EQ(IsDlgButtonChecked(d, 102), c.checked) << c.what;
    EXPECT_EQ(r.Clicks(103), c.goClicks) << c.what;
    EXPECT_EQ(Text(d, 101), c.editText) << c.what;
    DestroyWindow(d);
  }
}

TEST_F(DialogManagerTest, AltMnemonicOfAPushButtonEndsAModalDialog) {
  DialogTemplate t = ButtonsTemplate();
  // Item 3 is the button with id 3; the shared template has no mnemonics, so this copy gets one.
  t.items[3].text = "&Other";
  Recorder r;
  r.endOn = {IDOK, IDCANCEL, 3};
  EXPECT_EQ(RunModal(t, &r, {[&](HWND) { automation_.AltKey('o'); }}), 3);
}

// ---- Items ----------------------------------------------------------------------------

TEST_F(DialogManagerTest, GetDlgItemIntReadsSixteenBitNumbers) {
  Recorder r;
  HWND d = OpenModeless(ButtonsTemplate(), &r);
  struct Case {
    const char* text;
    bool isSigned;
    bool ok;
    int value;
  };
  // Numbers must fit 16 bits: 0 to 65535 unsigned, -32768 to 32767 signed. Leading spaces and
  // zeros are accepted, but a trailing space or letter, a lone minus sign or an empty text fails
  // with the value 0. A minus sign fails when the number is read as unsigned.
  constexpr Case kCases[] = {
      {"4", false, true, 4},          {"  12", false, true, 12},    {"", false, false, 0},
      {"abc", false, false, 0},       {"12a", false, false, 0},     {"12 ", false, false, 0},
      {"65535", false, true, 65535},  {"65536", false, false, 0},   {"-3", false, false, 0},
      {"-3", true, true, -3},         {"32767", true, true, 32767}, {"32768", true, false, 0},
      {"-32768", true, true, -32768}, {"-", true, false, 0},        {"0009", false, true, 9},
  };
  for (const Case& c : kCases) {
    SetDlgItemText(d, 101, c.text);
    // Starts as neither TRUE nor FALSE, so a row that expects failure notices if the flag was
    // never written.
    BOOL ok = -1;
    const UINT v = GetDlgItemInt(d, 101, &ok, c.isSigned);
    EXPECT_EQ(ok != FALSE, c.ok) << '"' << c.text << '"';
    // The value comes back unsigned; the cast turns it into -3 again for a signed row.
    EXPECT_EQ(static_cast<int>(v), c.value) << '"' << c.text << '"';
  }
  SetDlgItemInt(d, 101, static_cast<UINT>(-5), TRUE);
  EXPECT_EQ(Text(d, 101), "-5");
  // 40000 is above the signed 16-bit range, so it shows that FALSE writes the number as unsigned.
  SetDlgItemInt(d, 101, 40000, FALSE);
  EXPECT_EQ(Text(d, 101), "40000");
}

TEST_F(DialogManagerTest, ItemTextIsCutToTheBuffer) {
  Recorder r;
  HWND d = OpenModeless(ButtonsTemplate(), &r);
  SetDlgItemText(d, 101, "ABCDEFGHIJKL");
  // Five bytes hold four characters and the closing zero. The count that comes back leaves the
  // zero out.
  char small[5] = "zzzz";
  EXPECT_EQ(GetDlgItemText(d, 101, small, sizeof small), 4u);
  EXPECT_STREQ(small, "ABCD");
  // Filled beforehand, so that the empty string afterwards proves the buffer is written even when
  // there is no such control.
  char none[4] = "zzz";
  EXPECT_EQ(GetDlgItemText(d, 999, none, sizeof none), 0u);
  EXPECT_STREQ(none, "");
}

// ---- Life cycle --------------------------------------------------------------------------

INT_PTR EndAtOnce(HWND dialog, UINT msg, WPARAM, LPARAM) {
  // Ends the dialog while it is still being set up, before it could wait for any input; the 42
  // must still come out of DialogBox.
  if (msg == WM_INITDIALOG) {
    EndDialog(dialog, 42);
    return TRUE;
  }
  return FALSE;
}

TEST_F(DialogManagerTest, MissingTemplatesAndBrokenControlsMakeNoDialog) {
  EXPECT_EQ(CreateDialog(nullptr, "NO_SUCH", nullptr, RecordingProc), nullptr);
  // A modal call reports failure as -1, since it returns a number and not a window.
  EXPECT_EQ(DialogBox(nullptr, "NO_SUCH", nullptr, RecordingProc), -1);
  // The class name is not a registered one, so this one control cannot be made, and the dialog as
  // a whole must fail with it.
  DialogTemplate broken = MakeDialog("BROKEN", 40, 40, {Control("x", 5, "NOCLASS", 0, 0, 0, 8, 8)});
  EXPECT_EQ(CreateDialogIndirectParam(nullptr, &broken, nullptr, RecordingProc, 0), nullptr);
  // Nothing half built may stay behind after the failure.
  EXPECT_EQ(automation_.FindByResourceName("BROKEN"), nullptr);
}

TEST_F(DialogManagerTest, TemplatesAreFoundWithoutRegardToCase) {
  RegisterDialogTemplate(MakeDialog("General_Setup", 40, 40, {}));
  // Asserted because the next line reads through the pointer. The name keeps the spelling it was
  // registered with; only the search ignores case.
  ASSERT_NE(FindDialogTemplate("GENERAL_SETUP"), nullptr);
  EXPECT_EQ(FindDialogTemplate("general_setup")->name, "General_Setup");
  // The same name in other letters counts as the same template, so the width found goes from 40 to
  // 80.
  RegisterDialogTemplate(MakeDialog("GENERAL_SETUP", 80, 40, {}));
  EXPECT_EQ(FindDialogTemplate("General_Setup")->cx, 80) << "a second registration replaces";
}

TEST_F(DialogManagerTest, EndingEarlyAndQuitting) {
  // DialogBox takes a name, so the template has to be registered before it can be found.
  RegisterDialogTemplate(ButtonsTemplate());
  EXPECT_EQ(DialogBox(nullptr, "BUTTONS", nullptr, EndAtOnce), 42);
  EXPECT_EQ(automation_.FindByResourceName("BUTTONS"), nullptr);

  // A quit during a modal dialog ends it as a Cancel and reaches the outer loop.
  Recorder r;
  EXPECT_EQ(RunModal(ButtonsTemplate(), &r, {[](HWND) { PostQuitMessage(7); }}), IDCANCEL);
  EXPECT_EQ(automation_.FindByResourceName("BUTTONS"), nullptr);
  // The modal loop took the quit message to end the dialog, so it has to pass it on; running the
  // queue here stands for the outer loop that receives it with its code.
  automation_.RunUntilIdle();
  EXPECT_TRUE(automation_.QuitSeen());
  EXPECT_EQ(automation_.QuitCode(), 7);
}

TEST_F(DialogManagerTest, EndDialogHidesAModelessDialog) {
  Recorder r;
  // Just Cancel ends this dialog, and the recorder does so from the dialog's own procedure.
  r.endOn = {IDCANCEL};
  HWND d = OpenModeless(ButtonsTemplate(), &r);
  INT_PTR result = 0;
  // Asked before the click as well, to show that the answer changes because of EndDialog.
  EXPECT_FALSE(IsDialogEnded(d, &result));
  automation_.Click(GetDlgItem(d, IDCANCEL));
  EXPECT_TRUE(IsDialogEnded(d, &result));
  EXPECT_EQ(result, IDCANCEL);
  // For a modeless dialog EndDialog stores the result and hides the window but does not destroy
  // it, so the handle stays valid and the result can still be read.
  EXPECT_TRUE(IsWindow(d));
  EXPECT_FALSE(IsWindowVisible(d));
}

}  // namespace
}  // namespace win::testing
