/*
 * Turns one input event into a single line of text, chosen by its kind, with helpers supplying the
 * modifier letters and the button letter. A kind without its own case gives "none", so the result
 * is never empty.
 */
#include "EventText.h"

#include <cstdio>

namespace display {
namespace {

std::string Mods(uint8_t mods) {
  std::string s;
  if (mods & kModShift) s += 'S';
  if (mods & kModCtrl) s += 'C';
  if (mods & kModAlt) s += 'A';
  return s.empty() ? "-" : s;
}

const char* Button(MouseButton b) {
  switch (b) {
    case MouseButton::kLeft:
      return "L";
    case MouseButton::kMiddle:
      return "M";
    case MouseButton::kRight:
      return "R";
    default:
      return "-";
  }
}

}  // namespace

std::string EventText(const InputEvent& ev) {
  // snprintf cuts off whatever does not fit, and the return copies the text into a string before
  // buf goes away.
  char buf[80];
  using Kind = InputEvent::Kind;
  switch (ev.kind) {
    case Kind::kKey:
      std::snprintf(buf, sizeof buf, "key vk=%02X ch=%02X mods=%s", ev.vk, ev.ch,
                    Mods(ev.mods).c_str());
      break;
    case Kind::kMousePress:
    case Kind::kMouseRelease:
    case Kind::kMouseMove:
      std::snprintf(buf, sizeof buf, "%s %s %d,%d %s",
                    ev.kind == Kind::kMousePress     ? "press"
                    : ev.kind == Kind::kMouseRelease ? "release"
                                                     : "move",
                    Button(ev.button), ev.x, ev.y, Mods(ev.mods).c_str());
      break;
    case Kind::kWheel:
      // %+d keeps the sign on upward turns: 1 prints as +1.
      std::snprintf(buf, sizeof buf, "wheel %+d %d,%d %s", ev.wheel, ev.x, ev.y,
                    Mods(ev.mods).c_str());
      break;
    case Kind::kResize:
      // A resize carries the new columns in x and rows in y.
      std::snprintf(buf, sizeof buf, "resize %dx%d", ev.x, ev.y);
      break;
    default:
      std::snprintf(buf, sizeof buf, "none");
  }
  return buf;
}

}  // namespace display
