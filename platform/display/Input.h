// Input events as a display back end delivers them, in screen cells.
//
// Keys carry a virtual-key code (the values the window system uses for
// WM_KEYDOWN) and, for keys that type something, the character in code page
// 1252. The window system turns these into window messages and makes
// double-clicks from press times.
#pragma once

#include <cstdint>

namespace display {

// Virtual-key codes.
enum VirtualKey : uint16_t {
  kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkShift = 0x10, kVkControl = 0x11,
  kVkMenu = 0x12, kVkEscape = 0x1B, kVkSpace = 0x20, kVkPrior = 0x21, kVkNext = 0x22,
  kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28,
  kVkInsert = 0x2D, kVkDelete = 0x2E,
  // '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A, as the characters.
  kVkF1 = 0x70, kVkF2, kVkF3, kVkF4, kVkF5, kVkF6, kVkF7, kVkF8, kVkF9, kVkF10, kVkF11, kVkF12
};

enum Modifier : uint8_t { kModNone = 0, kModShift = 1, kModCtrl = 2, kModAlt = 4 };

enum class MouseButton : uint8_t { kNone, kLeft, kMiddle, kRight };

struct InputEvent {
  enum class Kind : uint8_t { kNone, kKey, kMousePress, kMouseRelease, kMouseMove, kWheel, kResize };
  Kind kind = Kind::kNone;
  uint16_t vk = 0;        // kKey: virtual-key code
  uint8_t ch = 0;         // kKey: typed character (code page 1252), 0 when the key types nothing
  uint8_t mods = kModNone;
  MouseButton button = MouseButton::kNone;
  int x = 0, y = 0;       // mouse: cell column and row; kResize: new width and height
  int wheel = 0;          // kWheel: +1 up, -1 down
  uint32_t timeMs = 0;    // milliseconds on a monotonic clock
};

}  // namespace display
