// A message for standard error, put together in place without allocating.
#pragma once

#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/diagnostics.h"

namespace ostrevan::reminder_file {

// None is a number, nor a byte of a message.
template <typename T>
concept NotTextNorNumber = std::same_as<T, bool> || std::same_as<T, wchar_t> ||
    std::same_as<T, char8_t> || std::same_as<T, char16_t> || std::same_as<T, char32_t>;

// Cut at its capacity. Text, a char, or an integer in decimal; any other type is refused rather
// than converted on the way.
class Message {
 public:
  static constexpr std::size_t kCapacity = platform::Diagnostics::kLongestMessage;
  Message& operator<<(std::string_view text) {
    const std::size_t copied = std::min(text.size(), kCapacity - length_);
    std::memcpy(text_ + length_, text.data(), copied);
    length_ += copied;
    return *this;
  }
  template <std::same_as<char> Char>
  Message& operator<<(Char c) {
    return *this << std::string_view(&c, 1);
  }
  // Also of signed char and unsigned char, which are std::int8_t and std::uint8_t.
  template <std::integral Integer>
  requires(!std::same_as<Integer, char> && !NotTextNorNumber<Integer>) Message& operator<<(
      Integer number) {
    char digits[24] = {};
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, number);
    return *this << std::string_view(digits, result.ptr - digits);
  }
  std::string_view View() const { return {text_, length_}; }

 private:
  char text_[kCapacity];
  std::size_t length_ = 0;
};

}  // namespace ostrevan::reminder_file
