// A speed-up's switch: on unless its FERROW_* environment variable is "0".
// The variable is read once, at the first question; tests and benchmarks set
// the switch either way after that. Each switch is a file-level object of
// the unit whose speed-up it turns off, so the plain steps can be run and
// compared with the fast ones.
#pragma once

#include <cstdlib>
#include <cstring>

namespace store {

class OnOffSwitch {
 public:
  explicit constexpr OnOffSwitch(const char* variable) : variable_(variable) {}

  bool On() {
    if (state_ < 0) {
      const char* env = std::getenv(variable_);
      state_ = (env && std::strcmp(env, "0") == 0) ? 0 : 1;
    }
    return state_ == 1;
  }
  void Set(bool on) { state_ = on ? 1 : 0; }

 private:
  const char* variable_;
  int state_ = -1;  // -1: not read yet
};

}  // namespace store
