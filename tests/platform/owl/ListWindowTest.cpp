// A list window of the kind the program shows its search results in, on
// the framework and driven by real input: an MDI child with both scroll
// bars and a scroller in units of its own (that neither follows a dragged
// thumb nor moves the drawing origin), keys with and without Ctrl, clicks,
// double-clicks and the right button, a line selection shown by inverting
// it, and a file drag onto another top-level window that takes dropped
// files, with the cursor telling whether a drop would be taken.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "OwlFixture.h"
#include "owl/MDIFrame.h"
#include "owl/Scroller.h"
#include "owl/Window.h"
#include "win/DragDrop.h"
#include "win/Resources.h"

namespace {

using namespace win;

constexpr int kLines = 40;
constexpr int kLineHeight = 16;
constexpr int kUnit = 8;         // one column unit, in pixels
constexpr int kLineUnits = 110;  // the inverted part of a line, in column units
constexpr int kColumnStep = 8;   // horizontal scroll unit, in column units
constexpr int kDropBlockSize = 264;

std::string ItemText(int i) {
  return "ITEM" + std::to_string(i);
}

// Draws line i as ITEMi at the left and at column unit 40, offset by the
// horizontal position itself. The selection is kept as a line number and
// shown inverted; a left press selects, moving with the button down looks
// for a window that takes files, the release drops on it.
class ListWindow : public owl::TWindow {
 public:
  ListWindow(owl::TWindowsObject* parent, std::vector<std::string>* log)
      : TWindow(parent, "List"), log_(log) {
    Attr.Style |= WS_VSCROLL | WS_HSCROLL;
    Scroller = std::make_unique<owl::TScroller>(this, kColumnStep * kUnit, kLineHeight, 4, 0);
    Scroller->TrackMode = false;
    Scroller->AutoOrg = false;
    dropCursor = LoadCursor(GetModuleHandle(nullptr), "LIST_DROP_OK");
    noDropCursor = LoadCursor(GetModuleHandle(nullptr), "LIST_DROP_NOT_OK");
  }
  ~ListWindow() override {
    DestroyCursor(dropCursor);
    DestroyCursor(noDropCursor);
  }
  const char* GetClassName() override { return "OwlTestListWindow"; }
  void GetWindowClass(WNDCLASS& wc) override {
    TWindow::GetWindowClass(wc);
    wc.style |= CS_DBLCLKS;
  }
  void Paint(HDC dc, PAINTSTRUCT& ps) override {
    const long top = Scroller->YPos;
    const int xoff = static_cast<int>(-Scroller->XPos * Scroller->XUnit);
    for (long i = ps.rcPaint.top / kLineHeight + top;
         i <= ps.rcPaint.bottom / kLineHeight + top && i < kLines; ++i) {
      const int y = static_cast<int>(i - top) * kLineHeight;
      TextOut(dc, xoff, y, ItemText(static_cast<int>(i)));
      TextOut(dc, 40 * kUnit + xoff, y, "R" + ItemText(static_cast<int>(i)));
      if (i == selection) InvertLine(dc, static_cast<int>(i));
    }
  }
  long Top() const { return Scroller->YPos; }

  int selection = -1;
  HCURSOR dropCursor = nullptr;
  HCURSOR noDropCursor = nullptr;
  // The cursor shown at the latest movement of a drag.
  HCURSOR cursorSeen = nullptr;

 private:
  void InvertLine(HDC dc, int line) {
    RECT r{0, static_cast<int>(line - Top()) * kLineHeight, kLineUnits * kUnit, 0};
    r.bottom = r.top + kLineHeight;
    InvertRect(dc, &r);
  }
  void Select(int line) {
    if (line == selection) return;
    HDC dc = GetDC(HWindow);
    if (selection >= 0) InvertLine(dc, selection);
    selection = line;
    if (selection >= 0) InvertLine(dc, selection);
    ReleaseDC(HWindow, dc);
  }
  void WMSize(owl::TMessage& msg) {
    TWindow::WMSize(msg);
    if (msg.WParam == SIZE_MINIMIZED) return;
    RECT client;
    GetClientRect(HWindow, &client);
    Scroller->SetRange(4, std::max(0, (kLines + 1) * kLineHeight - client.bottom) / kLineHeight);
  }
  void WMKeyDown(owl::TMessage& msg) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    log_->push_back("key " + std::to_string(msg.WParam) + (ctrl ? " ctrl" : ""));
    auto vscroll = [&](WORD code) { SendMessage(HWindow, WM_VSCROLL, code, 0); };
    auto hscroll = [&](WORD code) { SendMessage(HWindow, WM_HSCROLL, code, 0); };
    switch (msg.WParam) {
      case VK_DOWN:
        vscroll(SB_LINEDOWN);
        break;
      case VK_UP:
        vscroll(SB_LINEUP);
        break;
      case VK_NEXT:
        vscroll(SB_PAGEDOWN);
        break;
      case VK_PRIOR:
        vscroll(SB_PAGEUP);
        break;
      case VK_HOME:
        if (ctrl) vscroll(SB_TOP);
        hscroll(SB_TOP);
        break;
      case VK_END:
        if (ctrl) {
          vscroll(SB_BOTTOM);
        } else {
          hscroll(SB_BOTTOM);
        }
        break;
      default:
        break;
    }
  }
  void WMLButtonDown(owl::TMessage& msg) {
    log_->push_back("down");
    SetCapture(HWindow);
    buttonDown_ = true;
    overTarget_ = false;
    const long line = HIWORD(msg.LParam) / kLineHeight + Top();
    Select(line < kLines ? static_cast<int>(line) : -1);
  }
  void WMMouseMove(owl::TMessage&) {
    if (!buttonDown_) return;
    POINT p;
    GetCursorPos(&p);
    dropPoint_ = p;
    dropTarget_ = WindowFromPoint(p);
    overTarget_ =
        IsWindow(dropTarget_) && (GetWindowLong(dropTarget_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
    SetCursor(overTarget_ ? dropCursor : noDropCursor);
    cursorSeen = GetCursor();
  }
  void WMLButtonUp(owl::TMessage&) {
    log_->push_back("up");
    buttonDown_ = false;
    ReleaseCapture();
    if (overTarget_ && selection >= 0) Drop("C:\\DOCS\\" + ItemText(selection) + ".TXT");
    overTarget_ = false;
  }
  void Drop(const std::string& path) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, kDropBlockSize);
    if (!block) return;
    auto* b = static_cast<uint8_t*>(GlobalLock(block));
    POINT c = dropPoint_;
    ScreenToClient(dropTarget_, &c);
    const LRESULT hit =
        SendMessage(dropTarget_, WM_NCHITTEST, 0, MAKELPARAM(dropPoint_.x, dropPoint_.y));
    auto put16 = [b](int at, int value) {
      b[at] = static_cast<uint8_t>(value & 0xFF);
      b[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    };
    put16(0, 8);
    put16(2, c.x);
    put16(4, c.y);
    put16(6, hit == HTCLIENT ? 0 : 1);
    std::memcpy(b + 8, path.data(), path.size());
    GlobalUnlock(block);
    PostMessage(dropTarget_, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
  }
  void WMLButtonDblClk(owl::TMessage&) { log_->push_back("double " + std::to_string(selection)); }
  void WMRButtonDown(owl::TMessage&) { log_->push_back("right " + std::to_string(selection)); }

  std::vector<std::string>* log_;
  bool buttonDown_ = false;
  bool overTarget_ = false;
  HWND dropTarget_ = nullptr;
  POINT dropPoint_{};
  OWL_RESPONSE_TABLE(ListWindow, owl::TWindow)
};

const owl::TResponseTable<ListWindow> ListWindow::Responses = {
    {owl::kOnMessage, WM_SIZE, &ListWindow::WMSize},
    {owl::kOnMessage, WM_KEYDOWN, &ListWindow::WMKeyDown},
    {owl::kOnMessage, WM_LBUTTONDOWN, &ListWindow::WMLButtonDown},
    {owl::kOnMessage, WM_MOUSEMOVE, &ListWindow::WMMouseMove},
    {owl::kOnMessage, WM_LBUTTONUP, &ListWindow::WMLButtonUp},
    {owl::kOnMessage, WM_LBUTTONDBLCLK, &ListWindow::WMLButtonDblClk},
    {owl::kOnMessage, WM_RBUTTONDOWN, &ListWindow::WMRButtonDown},
};

// Another program's window that takes dropped files.
class DropTarget : public owl::TWindow {
 public:
  explicit DropTarget(std::vector<std::string>* log) : TWindow(nullptr, "Editor"), log_(log) {
    Attr.ExStyle = WS_EX_ACCEPTFILES;
    Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    Attr.X = 60 * 8;
    Attr.Y = 2 * 16;
    Attr.W = 36 * 8;
    Attr.H = 10 * 16;
  }
  const char* GetClassName() override { return "OwlTestDropTarget"; }
  POINT point{};

 private:
  void WMDropFiles(owl::TMessage& msg) {
    HDROP drop = reinterpret_cast<HDROP>(msg.WParam);
    char name[80];
    DragQueryFile(drop, 0, name, sizeof name);
    const BOOL inClient = DragQueryPoint(drop, &point);
    log_->push_back(std::string("dropped ") + name + (inClient ? " inside" : " outside"));
    DragFinish(drop);
  }
  std::vector<std::string>* log_;
  OWL_RESPONSE_TABLE(DropTarget, owl::TWindow)
};

const owl::TResponseTable<DropTarget> DropTarget::Responses = {
    {owl::kOnMessage, WM_DROPFILES, &DropTarget::WMDropFiles},
};

class Frame : public owl::TMDIFrame {
 public:
  explicit Frame(std::vector<std::string>* log) : TMDIFrame("Frame", nullptr), log_(log) {}
  std::unique_ptr<owl::TWindowsObject> InitChild() override {
    return std::make_unique<ListWindow>(this, log_);
  }

 private:
  std::vector<std::string>* log_;
};

class ListApp : public owl::TApplication {
 public:
  explicit ListApp(std::vector<std::string>* log)
      : TApplication("OwlList", GetModuleHandle(nullptr), nullptr, "", SW_SHOW), log_(log) {}
  void InitMainWindow() override { MainWindow = std::make_unique<Frame>(log_); }

 private:
  std::vector<std::string>* log_;
};

class ListWindowTest : public ::testing::Test {
 protected:
  ListWindowTest() {
    Picture ok;
    ok.rows = {"+"};
    RegisterCursorResource("LIST_DROP_OK", ok);
    Picture no;
    no.rows = {"x"};
    RegisterCursorResource("LIST_DROP_NOT_OK", no);
    app.InitInstance();
    frame = static_cast<Frame*>(app.MainWindow.get());
    // The left part of the screen: other programs' windows show beside it.
    MoveWindow(frame->HWindow, 0, 0, 58 * 8, 30 * 16, TRUE);
    list = static_cast<ListWindow*>(frame->CreateChild());
    // 12 rows: the frame's rows (the caption on the top one), 9 client rows
    // and the horizontal bar's row.
    MoveWindow(list->HWindow, 0, 0, 50 * 8, 12 * 16, TRUE);
    automation.RunUntilIdle();
    log.clear();
  }
  ~ListWindowTest() override { ClearResources(); }

  // The screen cell of the list's client area at (column, row) of it.
  POINT ClientCell(int column, int row) {
    POINT p{0, 0};
    ClientToScreen(list->HWindow, &p);
    return POINT{p.x / 8 + column, p.y / 16 + row};
  }
  int ClientRows() {
    RECT r;
    GetClientRect(list->HWindow, &r);
    return r.bottom / kLineHeight;
  }
  int ClientColumns() {
    RECT r;
    GetClientRect(list->HWindow, &r);
    return r.right / 8;
  }
  // n cells of screen row y from column x, as text.
  std::string Cells(int x, int y, int n) {
    automation.ScreenText();
    std::string out;
    for (int i = x; i < x + n; ++i) {
      const char32_t ch = display.Shown().At(i, y).ch;
      out.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    }
    return out;
  }
  void ClickLine(int row, display::MouseButton button = display::MouseButton::kLeft) {
    const POINT c = ClientCell(3, row);
    automation.ClickCell(c.x, c.y, button);
  }
  // Whether every client cell of the row is shown with swapped colours.
  bool RowInverted(int row) {
    automation.ScreenText();
    const display::ScreenBuffer& shown = display.Shown();
    const POINT start = ClientCell(0, row);
    const POINT plain = ClientCell(0, ClientRows() - 1);  // a row never selected here
    for (int x = 0; x < ClientColumns(); ++x) {
      const display::Cell& c = shown.At(start.x + x, start.y);
      const display::Cell& p = shown.At(plain.x + x, plain.y);
      if (c.fg != p.bg || c.bg != p.fg) return false;
    }
    return true;
  }

  std::vector<std::string> log;
  display::HeadlessDisplay display{100, 30};
  WindowSystem system{display};
  Automation automation{system, display};
  ListApp app{&log};
  Frame* frame = nullptr;
  ListWindow* list = nullptr;
};

TEST_F(ListWindowTest, KeysWithAndWithoutCtrlScrollThroughTheScroller) {
  ASSERT_EQ(ClientRows(), 9);
  const long range = (kLines + 1) - ClientRows();  // one empty line after the last
  ASSERT_EQ(list->Scroller->YRange, range);
  const long page = list->Scroller->YPage;
  ASSERT_EQ(page, ClientRows() - 1);
  int lo = -1, hi = -1;
  GetScrollRange(list->HWindow, SB_HORZ, &lo, &hi);
  EXPECT_EQ(hi, 4);
  GetScrollRange(list->HWindow, SB_VERT, &lo, &hi);
  EXPECT_EQ(hi, range);

  struct Case {
    const char* name;
    uint16_t vk;
    uint8_t mods;
    long x, y;  // the scroller's position afterwards
    const char* logged;
  };
  const Case cases[] = {
      {"Down", VK_DOWN, display::kModNone, 0, 1, "key 40"},
      {"Page Down", VK_NEXT, display::kModNone, 0, 1 + page, "key 34"},
      {"End goes right", VK_END, display::kModNone, 4, 1 + page, "key 35"},
      {"Up", VK_UP, display::kModNone, 4, page, "key 38"},
      {"Home goes left only", VK_HOME, display::kModNone, 0, page, "key 36"},
      {"Ctrl+End goes to the last line", VK_END, display::kModCtrl, 0, range, "key 35 ctrl"},
      {"Page Up", VK_PRIOR, display::kModNone, 0, range - page, "key 33"},
      {"End", VK_END, display::kModNone, 4, range - page, "key 35"},
      {"Ctrl+Home goes to the top left", VK_HOME, display::kModCtrl, 0, 0, "key 36 ctrl"},
      {"Up at the top stays", VK_UP, display::kModNone, 0, 0, "key 38"},
  };
  for (const Case& c : cases) {
    log.clear();
    automation.Key(c.vk, c.mods);
    EXPECT_EQ(log, std::vector<std::string>{c.logged}) << c.name;
    EXPECT_EQ(list->Scroller->XPos, c.x) << c.name;
    EXPECT_EQ(list->Scroller->YPos, c.y) << c.name;
    EXPECT_EQ(GetScrollPos(list->HWindow, SB_VERT), c.y) << c.name;
    // The window offsets its own drawing: the first row shows line YPos,
    // shifted left by eight cells per horizontal position.
    const POINT first = ClientCell(0, 0);
    const std::string row = Cells(first.x, first.y, ClientColumns());
    const std::string expected =
        c.x == 0 ? ItemText(static_cast<int>(c.y)) : "RITEM" + std::to_string(c.y);
    EXPECT_EQ(row.find(expected), c.x == 0 ? 0u : static_cast<size_t>(40 - 8 * c.x))
        << c.name << row;
  }
}

TEST_F(ListWindowTest, ADraggedThumbMovesTheListOnlyWhenLetGo) {
  RECT box = automation.CellBox(list->HWindow);
  const int barX = ClientCell(ClientColumns(), 0).x;
  const int barTop = ClientCell(0, 0).y;
  ASSERT_LT(barX, box.right);
  // Row barTop is the up arrow, the thumb sits on the next one at the top.
  display.InjectPress(barX, barTop + 1);
  display.InjectMove(barX, barTop + 4);
  display.InjectMove(barX, barTop + ClientRows() - 2);
  automation.RunUntilIdle();
  EXPECT_EQ(list->Top(), 0) << "no thumb tracking";
  display.InjectRelease(barX, barTop + ClientRows() - 2);
  automation.RunUntilIdle();
  EXPECT_EQ(list->Top(), list->Scroller->YRange);
  EXPECT_EQ(GetScrollPos(list->HWindow, SB_VERT), list->Scroller->YRange);
  const POINT first = ClientCell(0, 0);
  EXPECT_EQ(Cells(first.x, first.y, 6), ItemText(static_cast<int>(list->Top())));

  // A click on the track above the thumb pages up.
  display.InjectClick(barX, barTop + 1);
  automation.RunUntilIdle();
  EXPECT_EQ(list->Top(), list->Scroller->YRange - list->Scroller->YPage);
}

TEST_F(ListWindowTest, ClicksSelectAnInvertedLineAndTheButtonsArriveAsTheyShould) {
  ClickLine(2);
  EXPECT_EQ(list->selection, 2);
  EXPECT_TRUE(RowInverted(2));
  ClickLine(5);
  EXPECT_EQ(list->selection, 5);
  EXPECT_FALSE(RowInverted(2));
  EXPECT_TRUE(RowInverted(5));
  // Covered and uncovered, or repainted: still the one line.
  InvalidateRect(list->HWindow, nullptr, TRUE);
  automation.RunUntilIdle();
  EXPECT_TRUE(RowInverted(5));
  EXPECT_FALSE(RowInverted(2));

  log.clear();
  const POINT c = ClientCell(3, 7);
  display.AdvanceClock(1000);  // well apart from the last click
  automation.DoubleClickCell(c.x, c.y);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "double 7", "up"}));
  EXPECT_TRUE(RowInverted(7));

  // The right button reaches the window and leaves the selection alone.
  log.clear();
  display.AdvanceClock(1000);
  ClickLine(3, display::MouseButton::kRight);
  EXPECT_EQ(log, std::vector<std::string>{"right 7"});
  EXPECT_EQ(list->selection, 7);

  // Below the last line: no selection, nothing inverted.
  list->Scroller->ScrollTo(0, list->Scroller->YRange);
  automation.RunUntilIdle();
  display.AdvanceClock(1000);
  ClickLine(ClientRows() - 1);
  EXPECT_EQ(list->selection, -1);
  for (int row = 0; row < ClientRows() - 1; ++row) EXPECT_FALSE(RowInverted(row)) << row;
}

TEST_F(ListWindowTest, DraggingALineOntoAFileTakingWindowDropsItsPath) {
  DropTarget* target = app.MakeWindow(std::make_unique<DropTarget>(&log));
  ASSERT_NE(target, nullptr);
  automation.RunUntilIdle();
  const RECT tbox = automation.CellBox(target->HWindow);
  POINT tclient{0, 0};
  ClientToScreen(target->HWindow, &tclient);
  const int tx = tclient.x / 8 + 30, ty = tclient.y / 16 + 4;  // deep in its client area
  const size_t blocks = GlobalBlockCount();

  struct Step {
    const char* name;
    int x, y;  // screen cell moved to
    bool overTarget;
  };
  const POINT line4 = ClientCell(3, 4);
  const Step steps[] = {
      {"over the list itself", line4.x + 2, line4.y, false},
      {"over the file-taking window", tx, ty, true},
      {"over the frame's own client", 5, 25, false},
      {"back on the window", tx, ty, true},
  };
  display.InjectPress(line4.x, line4.y);
  automation.RunUntilIdle();
  EXPECT_EQ(list->selection, 4);
  EXPECT_EQ(GetCapture(), list->HWindow);
  for (const Step& s : steps) {
    display.InjectMove(s.x, s.y);
    automation.RunUntilIdle();
    EXPECT_EQ(list->cursorSeen, s.overTarget ? list->dropCursor : list->noDropCursor) << s.name;
    EXPECT_EQ(GetCursor(), list->cursorSeen) << s.name;
    EXPECT_EQ(Cells(s.x, s.y, 1), s.overTarget ? "+" : "x") << s.name;
  }
  display.InjectRelease(tx, ty);
  automation.RunUntilIdle();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "dropped C:\\DOCS\\ITEM4.TXT inside"}));
  // The point is in the target's client pixels and needs both bytes of x.
  EXPECT_EQ(target->point, (POINT{30 * 8 + 4, 4 * 16 + 8}));
  EXPECT_GT(tclient.x + target->point.x, 255);
  EXPECT_EQ(GlobalBlockCount(), blocks) << "the receiver frees the block";

  // Released on the target's caption: a drop outside its client area.
  log.clear();
  display.AdvanceClock(1000);
  const POINT line1 = ClientCell(3, 1);
  display.InjectPress(line1.x, line1.y);
  display.InjectMove(tx, tbox.top);
  display.InjectRelease(tx, tbox.top);
  automation.RunUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "dropped C:\\DOCS\\ITEM1.TXT outside"}));
  EXPECT_LT(target->point.y, 0);

  // A press and release without movement never drops.
  log.clear();
  display.AdvanceClock(1000);
  ClickLine(2);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
}

}  // namespace
