// A short text that may be copied as a block of a fixed size, which is much faster than a copy
// of just its own length.
#pragma once

#include <cstddef>
#include <string_view>

namespace ostrevan::platform {

// A text of which kReadable bytes from its start may all be read, however short the text is;
// those past its end mean nothing. Whoever makes one keeps that promise.
template <std::size_t kReadable>
struct BlockText {
  static_assert(kReadable % 16 == 0);
  static constexpr std::size_t kReadableSize = kReadable;
  std::string_view text;
};

}  // namespace ostrevan::platform
