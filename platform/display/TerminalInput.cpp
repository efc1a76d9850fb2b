/*
 * Decodes the byte stream of a terminal into key and mouse events. Feed appends bytes to buf_, and
 * Next takes events off the front at pos_, handing the pending bytes to Parse, which passes them
 * to the parser for their form. A parser reports an event, bytes to skip, or that the bytes ran
 * out; it does not move pos_ itself. When an unfinished prefix stops waiting, as told by cut_ and
 * lastFeedMs_, it goes to ResolveTimedOut. The helpers at the top map characters, numbers and
 * mouse bits to key codes, modifiers and buttons.
 */
#include "display/TerminalInput.h"

#include <array>
#include <vector>

#include "dos/Cp1252.h"

namespace display {

namespace {

constexpr char kEsc = 0x1B;

// OEM key codes of a US keyboard for the punctuation keys.
constexpr uint16_t kVkOem1 = 0xBA;       // ; :
constexpr uint16_t kVkOemPlus = 0xBB;    // = +
constexpr uint16_t kVkOemComma = 0xBC;   // , <
constexpr uint16_t kVkOemMinus = 0xBD;   // - _
constexpr uint16_t kVkOemPeriod = 0xBE;  // . >
constexpr uint16_t kVkOem2 = 0xBF;       // / ?
constexpr uint16_t kVkOem3 = 0xC0;       // ` ~
constexpr uint16_t kVkOem4 = 0xDB;       // [ {
constexpr uint16_t kVkOem5 = 0xDC;       // \ |
constexpr uint16_t kVkOem6 = 0xDD;       // ] }
constexpr uint16_t kVkOem7 = 0xDE;       // ' "

InputEvent Key(uint16_t vk, uint8_t ch, uint8_t mods) {
  InputEvent ev;
  ev.kind = InputEvent::Kind::kKey;
  ev.vk = vk;
  ev.ch = ch;
  ev.mods = mods;
  return ev;
}

// A printable ASCII character as the US-keyboard key that types it.
InputEvent AsciiKey(uint8_t c) {
  if (c >= 'a' && c <= 'z') return Key(c - 'a' + 'A', c, kModNone);
  if (c >= 'A' && c <= 'Z') return Key(c, c, kModShift);
  if (c >= '0' && c <= '9') return Key(c, c, kModNone);
  struct Punct {
    char c;
    uint16_t vk;
    bool shift;
  };
  static constexpr Punct kPunct[] = {
      {' ', kVkSpace, false},    {'!', '1', true},           {'@', '2', true},
      {'#', '3', true},          {'$', '4', true},           {'%', '5', true},
      {'^', '6', true},          {'&', '7', true},           {'*', '8', true},
      {'(', '9', true},          {')', '0', true},           {';', kVkOem1, false},
      {':', kVkOem1, true},      {'=', kVkOemPlus, false},   {'+', kVkOemPlus, true},
      {',', kVkOemComma, false}, {'<', kVkOemComma, true},   {'-', kVkOemMinus, false},
      {'_', kVkOemMinus, true},  {'.', kVkOemPeriod, false}, {'>', kVkOemPeriod, true},
      {'/', kVkOem2, false},     {'?', kVkOem2, true},       {'`', kVkOem3, false},
      {'~', kVkOem3, true},      {'[', kVkOem4, false},      {'{', kVkOem4, true},
      {'\\', kVkOem5, false},    {'|', kVkOem5, true},       {']', kVkOem6, false},
      {'}', kVkOem6, true},      {'\'', kVkOem7, false},     {'"', kVkOem7, true},
  };
  for (const Punct& p : kPunct) {
    if (p.c == static_cast<char>(c)) return Key(p.vk, c, p.shift ? kModShift : kModNone);
  }
  return Key(0, c, kModNone);
}

// The modifier parameter of CSI and SS3 keys: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
uint8_t ModsFromParam(int param) {
  // 1 is the protocol's value for no modifier, and 0 is what ParseSs3 passes when no digits came.
  // 6 gives bits 5, that is Shift and Ctrl.
  if (param < 2) return kModNone;
  int bits = param - 1;
  uint8_t mods = kModNone;
  if (bits & 1) mods |= kModShift;
  if (bits & (2 | 8)) mods |= kModAlt;
  if (bits & 4) mods |= kModCtrl;
  return mods;
}

// A key named by its Unicode code point and modifiers (CSI u and xterm's
// modifyOtherKeys). Returns a kNone event when the code point has no key here.
InputEvent KeyFromCodePoint(int cp, uint8_t mods) {
  InputEvent ev;
  switch (cp) {
    case 8:
    case 127:
      ev = Key(kVkBack, 8, kModNone);
      break;
    case 9:
      ev = Key(kVkTab, 9, kModNone);
      break;
    case 13:
      ev = Key(kVkReturn, 13, kModNone);
      break;
    case 27:
      ev = Key(kVkEscape, 27, kModNone);
      break;
    default:
      if (cp >= 0x20 && cp < 0x7F) {
        ev = AsciiKey(static_cast<uint8_t>(cp));
        // A Ctrl+letter has to look the same as when it comes as a control byte: code point 97
        // with Ctrl gives vk 'A' and ch 1.
        if ((mods & kModCtrl) && ev.vk >= 'A' && ev.vk <= 'Z') ev.ch = ev.vk - 'A' + 1;
      } else if (auto c = dos::cp1252::FromUnicode(static_cast<char32_t>(cp)); cp >= 0x80 && c) {
        ev = Key(0, *c, kModNone);
      } else {
        return ev;
      }
  }
  // Added with |= because AsciiKey may already have set Shift for a capital or a shifted sign.
  ev.mods |= mods;
  return ev;
}

// Keys of the form CSI n ~ (also rxvt's $ ^ @ finals).
uint16_t TildeKey(int code) {
  // The codes have gaps at 16 and 22, hence the separate bases: 15 is F5 (11 + 4), 17 is F6 and 21
  // is F10.
  switch (code) {
    case 1:
    case 7:
      return kVkHome;
    case 2:
      return kVkInsert;
    case 3:
      return kVkDelete;
    case 4:
    case 8:
      return kVkEnd;
    case 5:
      return kVkPrior;
    case 6:
      return kVkNext;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return kVkF1 + (code - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return kVkF6 + (code - 17);
    case 23:
      return kVkF11;
    case 24:
      return kVkF12;
    default:
      return 0;
  }
}

// Cursor and editing keys named by a final letter (CSI and SS3 alike).
uint16_t LetterKey(char final) {
  switch (final) {
    case 'A':
      return kVkUp;
    case 'B':
      return kVkDown;
    case 'C':
      return kVkRight;
    case 'D':
      return kVkLeft;
    case 'H':
      return kVkHome;
    case 'F':
      return kVkEnd;
    case 'P':
      return kVkF1;
    case 'Q':
      return kVkF2;
    case 'R':
      return kVkF3;
    case 'S':
      return kVkF4;
    default:
      return 0;
  }
}

// Semicolon-separated decimal parameters; an empty one is -1, a sub-parameter
// after ':' is ignored.
std::vector<int> SplitParams(std::string_view p) {
  // The result has at least one entry: an empty string gives {-1}, "1;;3" gives {1, -1, 3} and
  // "97:65;5" gives {97, 5}.
  std::vector<int> out;
  int value = -1;
  bool inSub = false;
  for (char c : p) {
    if (c == ';') {
      out.push_back(value);
      value = -1;
      inSub = false;
    } else if (c == ':') {
      inSub = true;
    } else if (c >= '0' && c <= '9' && !inSub) {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 100000) value = 100000;
    }
  }
  out.push_back(value);
  return out;
}

int Param(const std::vector<int>& p, size_t i, int fallback) {
  return i < p.size() && p[i] >= 0 ? p[i] : fallback;
}

MouseButton ButtonFromBits(int bits) {
  // Only the two low bits name the button; 3 means none, as in motion with no button held.
  switch (bits & 3) {
    case 0:
      return MouseButton::kLeft;
    case 1:
      return MouseButton::kMiddle;
    case 2:
      return MouseButton::kRight;
    default:
      return MouseButton::kNone;
  }
}

uint8_t MouseMods(int bits) {
  uint8_t mods = kModNone;
  if (bits & 4) mods |= kModShift;
  if (bits & 8) mods |= kModAlt;
  if (bits & 16) mods |= kModCtrl;
  return mods;
}

// Highest offset from the Esc at which the CSI and SGR mouse scans still look for a final byte, so
// an endless run of digits is given up instead of being held.
constexpr size_t kMaxSequence = 40;

}  // namespace

// With an Esc read at 0 ms and '[' at 100 ms, cut_ becomes 1 and Next reports the Esc key, then a
// plain '['. Read 20 ms apart, the two are the start of a CSI sequence.
void TerminalInput::Feed(std::string_view bytes, uint32_t nowMs) {
  Compact();
  // Bytes still waiting from a read long ago were typed on their own: a new
  // read must not complete them into a sequence.
  if (HasPending() && nowMs - lastFeedMs_ >= kEscWaitMs) cut_ = buf_.size();
  buf_.append(bytes);
  lastFeedMs_ = nowMs;
}

// Skipped bytes and dropped prefixes do not end the loop, so an empty result means that nothing is
// pending or that an unfinished prefix is still inside its wait.
std::optional<InputEvent> TerminalInput::Next(uint32_t nowMs) {
  while (HasPending()) {
    bool cut = cut_ > pos_;
    std::string_view rest(buf_);
    rest = rest.substr(pos_, cut ? cut_ - pos_ : std::string_view::npos);
    InputEvent ev;
    Result r = Parse(rest, ev);
    if (r.status == Status::kIncomplete) {
      if (!cut && nowMs - lastFeedMs_ < kEscWaitMs) return std::nullopt;
      // A parser reports incomplete only after reaching the end of rest, so all of rest is the one
      // unfinished sequence and goes as a whole.
      size_t len = rest.size();
      bool got = ResolveTimedOut(rest, ev);
      pos_ += len;
      if (!got) continue;
      // Events carry the time of the latest Feed, not the nowMs of this call.
      ev.timeMs = lastFeedMs_;
      return ev;
    }
    pos_ += r.used;
    if (r.status == Status::kEvent) {
      ev.timeMs = lastFeedMs_;
      return ev;
    }
  }
  return std::nullopt;
}

int TerminalInput::WaitMs(uint32_t nowMs) const {
  if (!HasPending()) return -1;
  if (cut_ > pos_) return 0;
  // Unsigned subtraction stays right when the millisecond clock wraps: fed at 0xFFFFFFF0 and asked
  // at 0x10, 32 ms have passed and 28 remain.
  uint32_t waited = nowMs - lastFeedMs_;
  return waited >= kEscWaitMs ? 0 : static_cast<int>(kEscWaitMs - waited);
}

void TerminalInput::Compact() {
  // An emptied buffer is simply reset; otherwise the decoded front is erased only past 4096 bytes,
  // so a short leftover is not moved on every Feed.
  if (pos_ == buf_.size()) {
    buf_.clear();
    pos_ = 0;
    cut_ = 0;
  } else if (pos_ > 4096) {
    buf_.erase(0, pos_);
    // Needs the old pos_, so it has to run before pos_ is set to 0; a cut_ already passed becomes
    // 0.
    cut_ = cut_ > pos_ ? cut_ - pos_ : 0;
    pos_ = 0;
  }
}

// Incomplete bytes that got no continuation: Esc alone is the Esc key, Esc
// with one byte of a sequence introducer is Alt with that key; anything longer
// is a broken sequence and is dropped.
bool TerminalInput::ResolveTimedOut(std::string_view rest, InputEvent& ev) {
  if (rest.size() == 1 && rest[0] == kEsc) {
    ev = Key(kVkEscape, 27, kModNone);
    return true;
  }
  if (rest.size() == 2 && rest[0] == kEsc && (rest[1] == '[' || rest[1] == 'O')) {
    ev = AsciiKey(static_cast<uint8_t>(rest[1]));
    ev.mods |= kModAlt;
    return true;
  }
  return false;
}

TerminalInput::Result TerminalInput::Parse(std::string_view s, InputEvent& ev) {
  if (s[0] == kEsc) return ParseEscape(s, ev);
  return ParsePlain(s, ev);
}

TerminalInput::Result TerminalInput::ParseEscape(std::string_view s, InputEvent& ev) {
  if (s.size() < 2) return {Status::kIncomplete, 0};
  switch (s[1]) {
    case '[':
      return ParseCsi(s, ev);
    case 'O':
      return ParseSs3(s, ev);
    case kEsc:
      // Two Escs: the first is a key of its own.
      ev = Key(kVkEscape, 27, kModNone);
      // Takes one byte only, so the second Esc can still begin a sequence: Esc Esc [ A gives Esc
      // and then Up.
      return {Status::kEvent, 1};
    default: {
      // Esc then a key is how terminals send Alt with that key.
      Result r = ParsePlain(s.substr(1), ev);
      if (r.status == Status::kIncomplete) return r;
      if (r.status == Status::kEvent) ev.mods |= kModAlt;
      // One more byte for the Esc that ParsePlain did not see: Esc 0x01 takes two bytes and gives
      // Ctrl+Alt+A.
      return {r.status, r.used + 1};
    }
  }
}

TerminalInput::Result TerminalInput::ParsePlain(std::string_view s, InputEvent& ev) {
  uint8_t b = static_cast<uint8_t>(s[0]);
  if (b == 0) {
    ev = Key(kVkSpace, 0, kModCtrl);
  } else if (b == 8 || b == 127) {
    ev = Key(kVkBack, 8, kModNone);
  } else if (b == 9) {
    ev = Key(kVkTab, 9, kModNone);
  } else if (b == 10 || b == 13) {
    ev = Key(kVkReturn, 13, kModNone);
  } else if (b <= 26) {
    // Has to come after the tests above, which claim 8, 9, 10 and 13 from the Ctrl+letter range: 3
    // gives 'C' with ch 3.
    ev = Key('A' + b - 1, b, kModCtrl);
  } else if (b == 27) {
    ev = Key(kVkEscape, 27, kModNone);
  } else if (b < 32) {
    // Ctrl+\ Ctrl+] Ctrl+^ Ctrl+_
    static constexpr uint16_t kVk[] = {kVkOem5, kVkOem6, '6', kVkOemMinus};
    // 28 to 31 index the table from 0. The last two are typed with Shift on a US keyboard, so 30
    // gives the '6' key with Ctrl and Shift.
    ev = Key(kVk[b - 28], b, b >= 30 ? kModCtrl | kModShift : kModCtrl);
  } else if (b < 0x80) {
    ev = AsciiKey(b);
  } else {
    // UTF-8: a lead byte and its continuation bytes.
    size_t len;
    char32_t cp;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4, cp = b & 0x07, min = 0x10000;
    } else {
      return {Status::kSkip, 1};
    }
    for (size_t i = 1; i < len; ++i) {
      if (i >= s.size()) return {Status::kIncomplete, 0};
      uint8_t c = static_cast<uint8_t>(s[i]);
      // The byte at i is not taken, as it may start a character: 0xE2 0x41 skips one byte and then
      // yields 'A'.
      if ((c & 0xC0) != 0x80) return {Status::kSkip, i};
      // Each continuation byte adds six bits: 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9.
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {Status::kSkip, len};
    const std::optional<unsigned char> c = dos::cp1252::FromUnicode(cp);
    if (!c) return {Status::kSkip, len};  // not in the code page: refused
    ev = Key(0, *c, kModNone);
    return {Status::kEvent, len};
  }
  return {Status::kEvent, 1};
}

TerminalInput::Result TerminalInput::ParseCsi(std::string_view s, InputEvent& ev) {
  if (s.size() < 3) return {Status::kIncomplete, 0};
  // An X10 report carries raw bytes after its 'M', which the scan below would leave to be read as
  // typed text, so the special forms branch off first.
  if (s[2] == '<') return ParseSgrMouse(s, ev);
  if (s[2] == 'M') return ParseX10Mouse(s, ev);
  if (s[2] == '[') {
    // The Linux console's F1..F5: CSI [ A..E.
    if (s.size() < 4) return {Status::kIncomplete, 0};
    if (s[3] < 'A' || s[3] > 'E') return {Status::kSkip, 4};
    ev = Key(kVkF1 + (s[3] - 'A'), 0, kModNone);
    return {Status::kEvent, 4};
  }
  // Parameter bytes, then one final byte. rxvt ends some keys with '$'.
  size_t i = 2;
  for (;; ++i) {
    if (i >= s.size()) return {Status::kIncomplete, 0};
    if (i > kMaxSequence) return {Status::kSkip, i};
    uint8_t b = static_cast<uint8_t>(s[i]);
    if (b < 0x20 || b > 0x7E) return {Status::kSkip, i};  // broken: resync at b
    // '$' lies below the range of final bytes and has to be named here: CSI 3$ is Shift+Delete.
    if (b == '$' || b >= 0x40) break;
  }
  std::string_view params = s.substr(2, i - 2);
  char final = s[i];
  Result done{Status::kEvent, i + 1};
  Result skip{Status::kSkip, i + 1};
  // Checked before SplitParams, which would ignore the '?': a device reply such as CSI ?1;2c would
  // otherwise come out as Shift+Right.
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return skip;  // private replies
  std::vector<int> p = SplitParams(params);
  uint8_t mods = ModsFromParam(Param(p, 1, 1));

  if (final == 'R' && Param(p, 0, 1) != 1) return skip;  // a cursor position report
  if (uint16_t vk = LetterKey(final)) {
    ev = Key(vk, 0, mods);
    return done;
  }
  switch (final) {
    case 'Z':
      ev = Key(kVkTab, 9, mods | kModShift);
      return done;
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      ev = Key(LetterKey(final - 'a' + 'A'), 0, kModShift);
      return done;
    case 'u':
      ev = KeyFromCodePoint(Param(p, 0, 0), mods);
      return ev.kind == InputEvent::Kind::kKey ? done : skip;
    case '~':
    case '$':
    case '^':
    case '@': {
      int code = Param(p, 0, 0);
      // modifyOtherKeys puts the code point third: CSI 27;5;9~ is Ctrl+Tab.
      if (code == 27) {
        ev = KeyFromCodePoint(Param(p, 2, 0), mods);
        return ev.kind == InputEvent::Kind::kKey ? done : skip;
      }
      uint16_t vk = TildeKey(code);
      if (vk == 0) return skip;
      // rxvt names the modifier by the final byte: CSI 3^ is Ctrl+Delete, and CSI 3@ adds Shift.
      if (final == '$' || final == '@') mods |= kModShift;
      if (final == '^' || final == '@') mods |= kModCtrl;
      ev = Key(vk, 0, mods);
      return done;
    }
    default:
      return skip;
  }
}

TerminalInput::Result TerminalInput::ParseSs3(std::string_view s, InputEvent& ev) {
  // SS3 [modifier digits] final
  size_t i = 2;
  int modParam = 0;
  for (;; ++i) {
    if (i >= s.size()) return {Status::kIncomplete, 0};
    if (s[i] < '0' || s[i] > '9') break;
    if (i > 4) return {Status::kSkip, i};
    modParam = modParam * 10 + (s[i] - '0');
  }
  char final = s[i];
  Result done{Status::kEvent, i + 1};
  // Without digits modParam is 0, which means no modifier; Esc O 5 P gives Ctrl+F1.
  uint8_t mods = ModsFromParam(modParam);
  if (uint16_t vk = LetterKey(final)) {
    ev = Key(vk, 0, mods);
    return done;
  }
  if (final == 'M') {
    ev = Key(kVkReturn, 13, mods);
    return done;
  }
  if (final >= 'a' && final <= 'd') {
    // Here the lower-case arrows mean Ctrl, unlike in ParseCsi, where they mean Shift.
    ev = Key(LetterKey(final - 'a' + 'A'), 0, kModCtrl);
    return done;
  }
  // The numeric keypad in application mode types its characters.
  static constexpr std::string_view kKeypad = "*+,-./0123456789";
  // 'j' to 'y' are 16 finals for the 16 characters of kKeypad, so the index stays in range: 'p' -
  // 'j' is 6, the '0'.
  if (final >= 'j' && final <= 'y') {
    ev = AsciiKey(static_cast<uint8_t>(kKeypad[final - 'j']));
    return done;
  }
  if (final == 'X') {
    ev = AsciiKey('=');
    return done;
  }
  // A control byte is left in the input, since it may be a key or the Esc of the next sequence.
  if (static_cast<uint8_t>(final) < 0x20) return {Status::kSkip, i};
  return {Status::kSkip, i + 1};
}

// CSI < b ; x ; y M (press, motion) or m (release); x and y from 1.
TerminalInput::Result TerminalInput::ParseSgrMouse(std::string_view s, InputEvent& ev) {
  // Starts after Esc [ <. CSI <0;10;5M is the left button pressed at x 9, y 4.
  size_t i = 3;
  for (;; ++i) {
    if (i >= s.size()) return {Status::kIncomplete, 0};
    if (i > kMaxSequence) return {Status::kSkip, i};
    char c = s[i];
    if (c == 'M' || c == 'm') break;
    if ((c < '0' || c > '9') && c != ';') return {Status::kSkip, i};
  }
  Result skip{Status::kSkip, i + 1};
  std::vector<int> p = SplitParams(s.substr(3, i - 3));
  if (p.size() != 3 || p[0] < 0 || p[1] < 1 || p[2] < 1) return skip;
  bool release = s[i] == 'm';
  int bits = p[0];
  if (bits & 128) return skip;  // buttons beyond the wheel
  ev = InputEvent{};
  ev.mods = MouseMods(bits);
  ev.x = p[1] - 1;
  ev.y = p[2] - 1;
  // Tested before motion and release, since with this bit the low bits give a direction and not a
  // button: 64 sets wheel to 1 and 65 to -1.
  if (bits & 64) {
    if (release || (bits & 3) > 1) return skip;  // no horizontal wheel here
    ev.kind = InputEvent::Kind::kWheel;
    ev.wheel = (bits & 3) == 0 ? 1 : -1;
  } else if (bits & 32) {
    ev.kind = InputEvent::Kind::kMouseMove;
    ev.button = ButtonFromBits(bits);
  } else if (release) {
    ev.kind = InputEvent::Kind::kMouseRelease;
    ev.button = ButtonFromBits(bits);
  } else {
    if ((bits & 3) == 3) return skip;
    ev.kind = InputEvent::Kind::kMousePress;
    ev.button = ButtonFromBits(bits);
  }
  return {Status::kEvent, i + 1};
}

// CSI M b x y, each byte offset by 32 (coordinates from 1): terminals without
// the SGR form send this. A release does not name its button.
TerminalInput::Result TerminalInput::ParseX10Mouse(std::string_view s, InputEvent& ev) {
  if (s.size() < 6) return {Status::kIncomplete, 0};
  Result skip{Status::kSkip, 6};
  int bits = static_cast<uint8_t>(s[3]) - 32;
  int x = static_cast<uint8_t>(s[4]) - 33;
  int y = static_cast<uint8_t>(s[5]) - 33;
  if (bits < 0 || x < 0 || y < 0 || (bits & 128)) return skip;
  ev = InputEvent{};
  ev.mods = MouseMods(bits);
  ev.x = x;
  ev.y = y;
  if (bits & 64) {
    if ((bits & 3) > 1) return skip;
    ev.kind = InputEvent::Kind::kWheel;
    ev.wheel = (bits & 3) == 0 ? 1 : -1;
  } else if (bits & 32) {
    // Motion is tested before the release because motion with no button held has the low bits 3
    // too: 35 is 32 + 3.
    ev.kind = InputEvent::Kind::kMouseMove;
    ev.button = ButtonFromBits(bits);
  } else if ((bits & 3) == 3) {
    ev.kind = InputEvent::Kind::kMouseRelease;
    // The button comes from the last press seen here; a release without one reports kNone.
    ev.button = x10Pressed_;
    x10Pressed_ = MouseButton::kNone;
  } else {
    ev.kind = InputEvent::Kind::kMousePress;
    ev.button = ButtonFromBits(bits);
    x10Pressed_ = ev.button;
  }
  return {Status::kEvent, 6};
}

}  // namespace display
