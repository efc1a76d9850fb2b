// Advancing the settings' NextFileNo and NextKeyNo. Both are signed 32-bit
// and never reset, so at the top of the range they go on from the bottom,
// as the stored two's-complement field would, instead of overflowing. The
// scan's retry on a refused file number still skips numbers in use; nothing
// here owns any state.
#pragma once

#include <cstdint>

namespace logging {

// number + step, modulo 2 to the power 32.
inline int32_t AdvanceNumber(int32_t number, int32_t step) {
  return static_cast<int32_t>(static_cast<uint32_t>(number) + static_cast<uint32_t>(step));
}

}  // namespace logging
