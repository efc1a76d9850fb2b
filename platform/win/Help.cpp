/*
 * Shows the topics of a help file in a single popup window, one topic at a time. WinHelp reduces
 * the file name to a key, loads the text registered for it by SetHelpFile (or the built-in one),
 * picks a topic and passes it to Show, which fills the one shared Viewer and creates or reuses the
 * window. From then on HelpWndProc paints and scrolls from that Viewer, and following a link or
 * going back to the contents runs through Show again. Destroying the window resets the Viewer, so
 * the next call starts afresh.
 */
#include "win/Help.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <vector>

#include "dos/CharSet.h"
#include "win/Gdi.h"
#include "win/HelpText.h"
#include "win/Kernel.h"
#include "win/MessageBox.h"
#include "win/Resources.h"
#include "win/User.h"

namespace win {
namespace {

constexpr LPCSTR kHelpClass = "HelpViewer";
// Limits for the whole window in cells, caption and frame included.
constexpr int kMaxColumns = 78;
constexpr int kMaxRows = 24;

// Written in the help file format, since HelpText::Parse reads it. The keys it lists are those
// HelpWndProc handles, so the two change together.
constexpr std::string_view kUsingHelp =
    "@topic index Using Help\n"
    "The help window shows one topic at a time.\n"
    "\n"
    "Keys:\n"
    "  Up, Down            scroll by one line\n"
    "  Page Up, Page Down  scroll by one page\n"
    "  Home, End           go to the start or the end of the topic\n"
    "  Tab, Shift+Tab      go to the next or the previous topic of the contents\n"
    "  Enter               open that topic (a click on it opens it too)\n"
    "  Backspace           back to the contents\n"
    "  Esc                 close the help window\n"
    "\n"
    "The scroll bar at the right and the mouse wheel scroll too.\n"
    "F1 in the program opens its help contents; the Help buttons of its\n"
    "dialogs open the topic about that dialog.\n";

// A line of the index that names a topic of the same help file.
struct Link {
  // Index into Viewer::lines, not a row of the window.
  int line = 0;
  uint32_t context = 0;
};

// What the help window shows.
struct Viewer {
  // Null before the first Show and again after WM_NCDESTROY.
  HWND window = nullptr;
  std::string caption;
  std::vector<std::string> lines;  // code page 1252
  // Index of the line in the first row, kept within 0 and LastTop.
  int top = 0;
  std::string name;              // the help file shown, "FERROW.HLP"
  std::optional<HelpText> help;  // its topics, for the links
  bool showingIndex = false;
  std::vector<Link> links;  // of the index topic, in line order
  int current = -1;         // the link Tab moved to, -1 none
};

// One static instance, so there is one help window and the window procedure and the public
// functions see the same state.
Viewer& TheViewer() {
  static Viewer viewer;
  return viewer;
}

// Host paths by help file name. The keys have passed through HelpName, so a lookup must use a name
// that has too.
std::map<std::string, std::string>& HelpFiles() {
  static std::map<std::string, std::string> files;
  return files;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  // toupper is undefined for negative values, which a plain char above 127 may have; hence the
  // cast to unsigned char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// "C:\APP\FERROW.HLP" and "ferrow.hlp" both name FERROW.HLP.
std::string HelpName(std::string_view file) {
  // A colon cuts as well, so "C:FERROW.HLP" without a backslash still gives FERROW.HLP.
  const size_t cut = file.find_last_of("\\/:");
  return Upper(cut == std::string_view::npos ? file : file.substr(cut + 1));
}

// Help texts are UTF-8 (or plain ASCII); the screen takes code page 1252.
std::string ToCp1252(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    const size_t length = dos::DecodeUtf8(utf8.substr(i), &cp);
    unsigned char mapped = '?';
    // A length of 0 means the bytes could not be decoded. That gives one '?' and skips one byte,
    // so the loop always moves on; a character without a code page 1252 form gives one '?' for its
    // whole sequence.
    if (length == 0 || !dos::UnicodeToAnsi(cp, &mapped)) mapped = '?';
    out += static_cast<char>(mapped);
    i += length == 0 ? 1 : length;
  }
  return out;
}

// Whole text rows that fit in the client area. The minimum of 1 holds even for a window with no
// client height, so LastTop never goes past the last line.
int ClientRows(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  return std::max(1, static_cast<int>(client.bottom / kCellHeight));
}

// The largest useful value of top: 30 lines in 20 rows give 10, and 12 lines in 20 rows give 0.
int LastTop(const Viewer& viewer) {
  return std::max(0, static_cast<int>(viewer.lines.size()) - ClientRows(viewer.window));
}

void UpdateScrollBar(Viewer& viewer) {
  const int last = LastTop(viewer);
  // A topic that fits has no bar (an empty range hides it).
  SetScrollRange(viewer.window, SB_VERT, 0, last, FALSE);
  // The range is set first because the position is held within it. Only this second call redraws
  // the bar. Positions are line numbers, so the thumb stands for top directly.
  SetScrollPos(viewer.window, SB_VERT, viewer.top, TRUE);
}

// Callers may pass any line: Up at the start asks for -1 and is clamped to 0, which then counts as
// no move and repaints nothing.
void ScrollToLine(Viewer& viewer, int top) {
  top = std::clamp(top, 0, LastTop(viewer));
  if (top == viewer.top) return;
  viewer.top = top;
  InvalidateRect(viewer.window, nullptr, TRUE);
  SetScrollPos(viewer.window, SB_VERT, viewer.top, TRUE);
}

// The link on a line, or -1.
int LinkOnLine(const Viewer& viewer, int line) {
  for (size_t i = 0; i < viewer.links.size(); ++i) {
    if (viewer.links[i].line == line) return static_cast<int>(i);
  }
  return -1;
}

// The index lines that begin with a topic's title ("  Reference ....") are
// links to that topic.
std::vector<Link> FindLinks(const HelpText& help, const std::vector<std::string>& lines) {
  std::vector<Link> links;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    for (const HelpTopic& topic : help.Topics()) {
      // The lines were converted to code page 1252 before, so the title must be converted too or
      // accented titles would not match.
      const std::string title = ToCp1252(topic.title);
      if (title.empty() || !line.starts_with(title)) continue;
      // The title stands alone on its line, or is followed by a leader of
      // dots or a gap: "Reference is ..." in a sentence is no link.
      const std::string_view after = line.substr(title.size());
      // With the title "Reference", the rest " ...." has a dot in its gap and is a link; " is ..."
      // has a gap of one space with text after it and is none; "s" has no gap and is none.
      // Nothing, or a lone space, after the title still makes a link.
      if (!after.empty()) {
        const std::string_view gap = after.substr(0, after.find_first_not_of(" ."));
        if (gap.empty() || (gap.find('.') == std::string_view::npos && gap.size() < 2 &&
                            gap.size() < after.size())) {
          // Goes on to the next topic instead of giving up the line: "Keys" fails on "Keys and
          // Mouse", but a topic with that longer title may follow.
          continue;
        }
      }
      links.push_back(Link{static_cast<int>(i), topic.context});
      // The first matching topic wins, so a line has at most one link, as LinkOnLine expects.
      break;
    }
  }
  return links;
}

void PaintText(HWND hwnd) {
  Viewer& viewer = TheViewer();
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  // Without this the text background would cover the highlight bar drawn below.
  SetBkMode(dc, TRANSPARENT);
  RECT client;
  GetClientRect(hwnd, &client);
  const int rows = ClientRows(hwnd);
  for (int row = 0; row < rows; ++row) {
    const int line = viewer.top + row;
    if (line >= static_cast<int>(viewer.lines.size())) break;
    const int link = LinkOnLine(viewer, line);
    COLORREF color = GetSysColor(COLOR_WINDOWTEXT);
    // The selected link gets a bar over the full width; other links only use the highlight colour
    // for their text.
    if (link >= 0 && link == viewer.current) {
      RECT bar{0, row * kCellHeight, client.right, (row + 1) * kCellHeight};
      FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
      color = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else if (link >= 0) {
      color = GetSysColor(COLOR_HIGHLIGHT);
    }
    SetTextColor(dc, color);
    TextOut(dc, kCellWidth, row * kCellHeight, viewer.lines[static_cast<size_t>(line)]);
  }
  EndPaint(hwnd, &ps);
}

// Declared ahead because OpenLink and BackToIndex call it, while its definition needs HelpWndProc
// through RegisterHelpClass.
bool Show(HWND owner, const std::string& name, const HelpText& help, const HelpTopic& topic);

// Tab and Shift+Tab: the next or previous link, scrolled into view.
void MoveToLink(Viewer& viewer, int step) {
  if (viewer.links.empty()) return;
  const int n = static_cast<int>(viewer.links.size());
  // With nothing selected, Tab takes the first link and Shift+Tab the last. Otherwise it wraps: of
  // 5 links, step -1 from 0 gives (-1 + 5) % 5 = 4, and step 1 from 4 gives 0. Adding n is needed
  // because % keeps the sign in C++.
  viewer.current =
      viewer.current < 0 ? (step > 0 ? 0 : n - 1) : ((viewer.current + step) % n + n) % n;
  const int line = viewer.links[static_cast<size_t>(viewer.current)].line;
  const int rows = ClientRows(viewer.window);
  if (line < viewer.top) {
    ScrollToLine(viewer, line);
  } else if (line >= viewer.top + rows) {
    ScrollToLine(viewer, line - rows + 1);
  }
  // ScrollToLine repaints only when top changes, but the highlight moves between visible links
  // too.
  InvalidateRect(viewer.window, nullptr, TRUE);
}

void OpenLink(Viewer& viewer, int link) {
  // Takes -1 for no link, which both viewer.current and LinkOnLine can give.
  if (link < 0 || link >= static_cast<int>(viewer.links.size()) || !viewer.help) return;
  // Works on a copy because Show assigns viewer.help while still using the topic, and the topic
  // must not point into the object being overwritten.
  const HelpText help = *viewer.help;
  if (const HelpTopic* topic = help.FindContext(viewer.links[static_cast<size_t>(link)].context)) {
    Show(viewer.window, viewer.name, help, *topic);
  }
}

void BackToIndex(Viewer& viewer) {
  if (viewer.showingIndex || !viewer.help) return;
  // Copied for the same reason as in OpenLink. Taking the index from this copy also lets Show
  // recognise it by address.
  const HelpText help = *viewer.help;
  Show(viewer.window, viewer.name, help, help.Index());
}

LRESULT HelpWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Viewer& viewer = TheViewer();
  switch (msg) {
    case WM_PAINT:
      PaintText(hwnd);
      return 0;
    case WM_KEYDOWN: {
      // One row less than a full page, so a line of the old page stays in view: 20 rows move by
      // 19.
      const int page = std::max(1, ClientRows(hwnd) - 1);
      switch (static_cast<int>(wParam)) {
        case VK_ESCAPE:
          // Destroying the window resets the viewer through WM_NCDESTROY, so return without using
          // its state.
          DestroyWindow(hwnd);
          return 0;
        case VK_TAB:
          MoveToLink(viewer, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
          return 0;
        case VK_RETURN:
          OpenLink(viewer, viewer.current);
          return 0;
        case VK_BACK:
          BackToIndex(viewer);
          return 0;
        case VK_UP:
          ScrollToLine(viewer, viewer.top - 1);
          return 0;
        case VK_DOWN:
          ScrollToLine(viewer, viewer.top + 1);
          return 0;
        case VK_PRIOR:
          ScrollToLine(viewer, viewer.top - page);
          return 0;
        case VK_NEXT:
          ScrollToLine(viewer, viewer.top + page);
          return 0;
        case VK_HOME:
          ScrollToLine(viewer, 0);
          return 0;
        case VK_END:
          ScrollToLine(viewer, LastTop(viewer));
          return 0;
        default:
          break;
      }
      break;
    }
    case WM_SYSKEYDOWN:
      // The help window is active but nothing has the focus: Esc still closes it.
      if (wParam == VK_ESCAPE && !(lParam & KF_ALTDOWN_BIT)) {
        DestroyWindow(hwnd);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN: {
      const int line = viewer.top + static_cast<SHORT>(HIWORD(lParam)) / kCellHeight;
      OpenLink(viewer, LinkOnLine(viewer, line));
      return 0;
    }
    case WM_VSCROLL: {
      const int page = std::max(1, ClientRows(hwnd) - 1);
      switch (LOWORD(wParam)) {
        case SB_LINEUP:
          ScrollToLine(viewer, viewer.top - 1);
          break;
        case SB_LINEDOWN:
          ScrollToLine(viewer, viewer.top + 1);
          break;
        case SB_PAGEUP:
          ScrollToLine(viewer, viewer.top - page);
          break;
        case SB_PAGEDOWN:
          ScrollToLine(viewer, viewer.top + page);
          break;
        case SB_TOP:
          ScrollToLine(viewer, 0);
          break;
        case SB_BOTTOM:
          ScrollToLine(viewer, LastTop(viewer));
          break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
          // The scroll range is 0 to LastTop, so the thumb position is already a line number.
          ScrollToLine(viewer, static_cast<SHORT>(HIWORD(wParam)));
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_SIZE:
      // While CreateWindow runs, viewer.window does not hold this handle yet; Show sets the scroll
      // bar itself afterwards.
      if (hwnd == viewer.window) {
        // A taller window lowers LastTop: 30 lines at top 20 become top 15 once 15 rows fit.
        viewer.top = std::min(viewer.top, LastTop(viewer));
        UpdateScrollBar(viewer);
      }
      break;
    case WM_NCDESTROY:
      if (hwnd == viewer.window) {
        // Drops the handle together with the text, links and topics, so no later call finds a
        // destroyed window.
        viewer = Viewer{};
      }
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool RegisterHelpClass() {
  WNDCLASS wc;
  // The class stays registered between help windows, so only the first call gets past this test.
  if (GetClassInfo(GetModuleHandle(nullptr), kHelpClass, &wc)) return true;
  wc = WNDCLASS{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = HelpWndProc;
  wc.hInstance = GetModuleHandle(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A class background may be a system colour index plus 1 in place of a brush handle.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = kHelpClass;
  return RegisterClass(&wc) != 0;
}

// Climbs from a control or child window to the window that can own the popup; null stays null.
HWND TopLevelOf(HWND hwnd) {
  while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

void Complain(HWND owner, const std::string& text) {
  MessageBox(owner, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
}

// Opens (or reuses) the help window on a topic of help.
bool Show(HWND owner, const std::string& name, const HelpText& help, const HelpTopic& topic) {
  if (!RegisterHelpClass()) return false;
  Viewer& viewer = TheViewer();
  // The text is replaced before the window is resized, because the WM_SIZE that MoveWindow can
  // send computes LastTop from these lines.
  viewer.lines.clear();
  for (const std::string& line : topic.lines) viewer.lines.push_back(ToCp1252(line));
  viewer.top = 0;
  viewer.name = name;
  viewer.help = help;
  // The address test works only if topic refers into this very help object; callers must not pass
  // a topic taken from another copy.
  viewer.showingIndex = topic.isIndex || &topic == &help.Index();
  viewer.links = viewer.showingIndex ? FindLinks(help, viewer.lines) : std::vector<Link>{};
  viewer.current = -1;
  viewer.caption = ToCp1252(topic.title.empty() ? name : topic.title) + " - " + name;
  // As tall as the topic (caption, frame and the text), within the screen.
  const int screenW = GetSystemMetrics(SM_CXSCREEN) / kCellWidth;
  const int screenH = GetSystemMetrics(SM_CYSCREEN) / kCellHeight;
  // A screen 80 cells wide gives 76 columns. For the rows on a 25-row screen, 10 lines give 12 and
  // 40 lines are cut to 21. The inner max with 6 keeps the upper bound of clamp from falling below
  // the lower one, which would be undefined.
  const int cols = std::min(kMaxColumns, std::max(20, screenW - 4));
  const int rows = std::clamp(static_cast<int>(viewer.lines.size()) + 2, 6,
                              std::max(6, std::min(kMaxRows, screenH - 4)));
  const int x = std::max(0, (screenW - cols) / 2) * kCellWidth;
  const int y = std::max(0, (screenH - rows) / 2) * kCellHeight;
  // The owner matters only when the window is created; a reused window keeps the one it has.
  if (!viewer.window || !IsWindow(viewer.window)) {
    viewer.window = CreateWindow(kHelpClass, viewer.caption.c_str(),
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VSCROLL, x, y,
                                 cols * kCellWidth, rows * kCellHeight, TopLevelOf(owner), nullptr,
                                 GetModuleHandle(nullptr), nullptr);
    if (!viewer.window) return false;
  } else {
    SetWindowText(viewer.window, viewer.caption.c_str());
    MoveWindow(viewer.window, x, y, cols * kCellWidth, rows * kCellHeight, TRUE);
  }
  SetWindowResourceName(viewer.window, name);
  // Needed in both cases: WM_SIZE is ignored during creation and may not come when the size stays
  // the same.
  UpdateScrollBar(viewer);
  InvalidateRect(viewer.window, nullptr, TRUE);
  ShowWindow(viewer.window, SW_SHOW);
  SetActiveWindow(viewer.window);
  SetFocus(viewer.window);
  return true;
}

std::optional<HelpText> LoadHelp(const std::string& name) {
  auto found = HelpFiles().find(name);
  // A registered file is read again on each call and takes precedence, even under the name
  // WINHELP.HLP; the built-in text serves only when nothing is registered there.
  if (found != HelpFiles().end()) return HelpText::Load(found->second);
  if (name == "WINHELP.HLP") return HelpText::Parse(kUsingHelp);
  return std::nullopt;
}

}  // namespace

BOOL WinHelp(HWND owner, LPCSTR helpFile, UINT command, DWORD data) {
  Viewer& viewer = TheViewer();
  if (command == HELP_QUIT) {
    // Succeeds with no window open too, and ignores the file name.
    if (viewer.window && IsWindow(viewer.window)) DestroyWindow(viewer.window);
    return TRUE;
  }
  if (command != HELP_INDEX && command != HELP_CONTEXT) return FALSE;
  const std::string name = HelpName(helpFile ? helpFile : "");
  std::optional<HelpText> help = LoadHelp(name);
  if (!help) {
    Complain(owner, "Cannot open the help file " + name + ".");
    return FALSE;
  }
  // Points into the local help, which outlives the call to Show; the viewer keeps its own copy.
  const HelpTopic* topic = &help->Index();
  if (command == HELP_CONTEXT) {
    topic = help->FindContext(data);
    if (!topic) {
      Complain(owner, "The help file " + name + " has no topic " + std::to_string(data) + ".");
      // Returns before Show, so a help window already open keeps its topic.
      return FALSE;
    }
  }
  return Show(owner, name, *help, *topic) ? TRUE : FALSE;
}

// Registers, replaces or, with an empty path, removes a help file. An open window is not affected,
// since it holds a copy of its topics.
void SetHelpFile(std::string_view helpName, std::string hostPath) {
  const std::string name = HelpName(helpName);
  if (hostPath.empty()) {
    HelpFiles().erase(name);
  } else {
    HelpFiles()[name] = std::move(hostPath);
  }
}

HWND GetHelpWindow() {
  Viewer& viewer = TheViewer();
  return viewer.window && IsWindow(viewer.window) ? viewer.window : nullptr;
}

// The caption is in code page 1252, and empty while no help window is open.
std::string GetHelpCaption() {
  return GetHelpWindow() ? TheViewer().caption : std::string();
}

std::string_view BuiltInUsingHelpText() {
  return kUsingHelp;
}

}  // namespace win
