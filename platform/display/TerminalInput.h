// Turns the raw bytes a terminal sends into InputEvents: keys (plain, Ctrl, Alt
// as Esc-prefix, CSI and SS3 sequences with their modifier parameter), typed
// UTF-8 (as code page 1252) and SGR mouse reports. Pure logic over a byte
// stream with caller-supplied times, so it runs without a terminal.
//
// The decoder owns a copy of the bytes it has not yet turned into events. A
// sequence may arrive split over several Feed calls; an incomplete prefix is
// held until more bytes come or until kEscWaitMs have passed since the last
// Feed, when it is resolved as what was typed (a lone Esc, Alt+'[') or dropped.
//
// States of the pending bytes, moved by Next():
//   empty      -> nothing to do
//   complete   -> one event is taken off the front
//   incomplete -> wait for Feed; after kEscWaitMs, resolve by timeout
//
// Key events: vk is the virtual-key code of the key on a US keyboard, ch the
// character it types in code page 1252 (0 for keys that type nothing). A
// character with no key of its own on that keyboard (typed accented letters)
// has vk 0. Ctrl+letter arrives as the control code: vk 'A'..'Z', kModCtrl,
// ch 1..26, except 8, 9, 10 and 13, which are Backspace, Tab and Enter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "display/Input.h"

namespace display {

class TerminalInput {
 public:
  // How long a lone Esc (or another incomplete prefix) waits for the rest.
  static constexpr uint32_t kEscWaitMs = 60;

  // Appends bytes read from the terminal at time nowMs.
  void Feed(std::string_view bytes, uint32_t nowMs);

  // Returns the next complete event, or one resolved by timeout at nowMs;
  // nothing when the pending bytes are empty or still wait for more.
  std::optional<InputEvent> Next(uint32_t nowMs);

  // Milliseconds until Next(nowMs) would resolve an incomplete prefix by
  // timeout (0: already due); -1 when nothing is pending. Meaningful once
  // Next has returned nothing.
  int WaitMs(uint32_t nowMs) const;

  bool HasPending() const { return pos_ < buf_.size(); }

 private:
  enum class Status { kEvent, kSkip, kIncomplete };
  struct Result {
    Status status;
    size_t used;  // bytes taken (kEvent, kSkip)
  };

  Result Parse(std::string_view s, InputEvent& ev);
  Result ParseEscape(std::string_view s, InputEvent& ev);
  Result ParseCsi(std::string_view s, InputEvent& ev);
  Result ParseSs3(std::string_view s, InputEvent& ev);
  Result ParseSgrMouse(std::string_view s, InputEvent& ev);
  Result ParseX10Mouse(std::string_view s, InputEvent& ev);
  static Result ParsePlain(std::string_view s, InputEvent& ev);
  static bool ResolveTimedOut(std::string_view rest, InputEvent& ev);
  void Compact();

  std::string buf_;
  size_t pos_ = 0;  // first byte not yet decoded
  // Bytes before this offset waited too long for their continuation when the
  // next read came, so they are decoded without it (0: no such bytes).
  size_t cut_ = 0;
  uint32_t lastFeedMs_ = 0;
  // The legacy mouse protocol does not say which button was released.
  MouseButton x10Pressed_ = MouseButton::kNone;
};

}  // namespace display
