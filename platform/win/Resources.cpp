// The resource registry, loading pictures and strings, and the cursor.
#include "win/Resources.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>

#include "win/Gdi.h"
#include "win/WindowSystemImpl.h"

namespace win {

using Impl = WindowSystem::Impl;

namespace {

// One map per kind, so a bitmap and an icon may share a name. Map nodes stay put when others are
// added, which lets the Find calls hand out pointers into them.
struct Registry {
  std::map<std::string, Picture> bitmaps, icons, cursors;
  std::map<UINT, std::string> strings;
};

// Built on first use, so registering from another file's static initialiser works whatever the
// order of initialisation.
Registry& Reg() {
  static Registry r;
  return r;
}

std::string Key(std::string_view name) {
  std::string k(name);
  // The step through unsigned char is needed because toupper is undefined for negative values,
  // which bytes above 127 are where char is signed.
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

// MAKEINTRESOURCE(5) becomes "#5", the same key that registering under the text "#5" gives. The
// integer test must come first, as such a pointer cannot be read as text.
std::string KeyOf(LPCSTR name) {
  if (IS_INTRESOURCE(name)) {
    std::string k(1, '#');
    k += std::to_string(reinterpret_cast<uintptr_t>(name));
    return k;
  }
  return Key(name);
}

const Picture* Find(const std::map<std::string, Picture>& m, std::string_view name) {
  auto it = m.find(Key(name));
  return it == m.end() ? nullptr : &it->second;
}

HICON MakeIcon(Impl* s, const Picture& p) {
  auto o = std::make_unique<GdiObject>();
  o->kind = GdiObject::Kind::kIcon;
  o->picture = p;
  return s->gdi.Add<HICON>(std::move(o));
}

}  // namespace

int Picture::Columns() const {
  int most = 0;
  for (const std::string& row : rows) {
    int n = 0;
    // Counts characters, not bytes: NextUtf8 moves pos past a whole sequence, so a two-byte letter
    // adds one column.
    for (size_t pos = 0; pos < row.size(); ++n) NextUtf8(row, &pos);
    most = std::max(most, n);
  }
  return most;
}

// The fallback is decided cell by cell: a cell past the end of cellFg takes its row's colour, and
// a row past the end of rowFg takes fg. BgAt works the same way.
uint8_t Picture::FgAt(int row, size_t cell) const {
  return cell < cellFg.size()                      ? cellFg[cell]
         : static_cast<size_t>(row) < rowFg.size() ? rowFg[row]
                                                   : fg;
}

uint8_t Picture::BgAt(int row, size_t cell) const {
  return cell < cellBg.size()                      ? cellBg[cell]
         : static_cast<size_t>(row) < rowBg.size() ? rowBg[row]
                                                   : bg;
}

void RegisterBitmapResource(std::string_view name, const Picture& p) {
  Reg().bitmaps[Key(name)] = p;
}
void RegisterIconResource(std::string_view name, const Picture& p) {
  Reg().icons[Key(name)] = p;
}
void RegisterCursorResource(std::string_view name, const Picture& p) {
  Reg().cursors[Key(name)] = p;
}
void RegisterStringResource(UINT id, std::string_view text) {
  Reg().strings[id] = std::string(text);
}
void ClearResources() {
  Reg() = Registry{};
}
const Picture* FindBitmapResource(std::string_view name) {
  return Find(Reg().bitmaps, name);
}
const Picture* FindIconResource(std::string_view name) {
  return Find(Reg().icons, name);
}
const Picture* FindCursorResource(std::string_view name) {
  return Find(Reg().cursors, name);
}

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name) {
  Impl* s = Sys();
  if (!s || !name) return nullptr;
  auto it = Reg().bitmaps.find(KeyOf(name));
  if (it == Reg().bitmaps.end()) return nullptr;
  const Picture& p = it->second;
  int cols = p.Columns(), rows = p.Rows();
  auto o = std::make_unique<GdiObject>();
  o->kind = GdiObject::Kind::kBitmap;
  // The reported size and the cell grid are independent. Art of 3 columns and 1 row without a
  // pixel size reports 24 x 16; a given size changes the report, while the grid still follows the
  // art.
  o->pixelWidth = p.pixelWidth ? p.pixelWidth : cols * kCellWidth;
  o->pixelHeight = p.pixelHeight ? p.pixelHeight : rows * kCellHeight;
  o->cells.Resize(cols, rows);
  for (int y = 0; y < rows; ++y) {
    size_t pos = 0;
    for (int x = 0; x < cols; ++x) {
      display::Cell c;
      c.ch = pos < p.rows[y].size() ? NextUtf8(p.rows[y], &pos) : U' ';
      // Colours are indexed by the longest row's width, even for short rows: with 3 columns,
      // column 1 of row 2 is cell 7. The blanks that pad a short row have colours too.
      size_t cell = static_cast<size_t>(y) * cols + x;
      c.fg = p.FgAt(y, cell);
      c.bg = p.BgAt(y, cell);
      o->cells.At(x, y) = c;
    }
  }
  return s->gdi.Add<HBITMAP>(std::move(o));
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  Impl* s = Sys();
  if (!s || !name) return nullptr;
  // With no instance an integer name asks for the system's icon first; if there is none, the
  // registry is still tried under the "#id" key.
  if (IS_INTRESOURCE(name) && !instance) {
    if (HICON icon = s->gdi.SystemIcon(reinterpret_cast<uintptr_t>(name))) return icon;
  }
  auto it = Reg().icons.find(KeyOf(name));
  if (it == Reg().icons.end()) return nullptr;
  return MakeIcon(s, it->second);
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  Impl* s = Sys();
  if (!s || !name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    const uintptr_t id = reinterpret_cast<uintptr_t>(name);
    // Ids from 32512 up, where the IDC_ values start, go to the system cursor even when an
    // instance is given. With an instance, a lower id is looked up only in the registry.
    if (HICON icon = s->gdi.SystemIcon(id); icon && (!instance || id >= 32512)) return icon;
  }
  auto it = Reg().cursors.find(KeyOf(name));
  if (it == Reg().cursors.end()) return nullptr;
  return MakeIcon(s, it->second);
}

BOOL DestroyIcon(HICON icon) {
  Impl* s = Sys();
  GdiObject* o = s ? s->gdi.Object(icon) : nullptr;
  if (!o || o->kind != GdiObject::Kind::kIcon) return FALSE;
  // Stock icons are shared, so destroying one reports success and leaves it in place.
  if (o->stock) return TRUE;
  // The painter hears of it while the handle still names an object; only then is the icon removed
  // and the screen marked for repainting.
  s->painter.CursorDestroyed(icon);
  s->gdi.Remove(icon);
  s->painter.MarkScreenDirty();
  return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) {
  return DestroyIcon(cursor);
}

// The pointer leads into the icon object itself, so it must not be kept beyond DestroyIcon.
const Picture* GetIconPicture(HICON icon) {
  Impl* s = Sys();
  GdiObject* o = s ? s->gdi.Object(icon) : nullptr;
  return o && o->kind == GdiObject::Kind::kIcon ? &o->picture : nullptr;
}

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  auto it = Reg().strings.find(id);
  if (it == Reg().strings.end()) {
    buffer[0] = 0;
    return 0;
  }
  // One byte is held back for the NUL: "Hello" into a buffer of 4 copies min(5, 3) = 3 bytes,
  // leaves "Hel" and returns 3.
  int n = std::min(static_cast<int>(it->second.size()), size - 1);
  std::memcpy(buffer, it->second.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

HCURSOR SetCursor(HCURSOR cursor) {
  Impl* s = Sys();
  if (!s) return nullptr;
  return s->painter.SetCursor(cursor);
}

HCURSOR GetCursor() {
  Impl* s = Sys();
  return s ? s->painter.Cursor() : nullptr;
}

int ShowCursor(BOOL show) {
  Impl* s = Sys();
  if (!s) return 0;
  return s->painter.ShowCursor(show != FALSE);
}

}  // namespace win
