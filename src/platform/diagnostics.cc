// Lines for standard error, and the messages they carry.
#include "platform/diagnostics.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace ostrevan::platform {

namespace {

// The length of the well-formed UTF-8 sequence that `text` starts with, when it stands for a
// character past the C1 controls (U+0080 to U+009F), which some terminals obey; else 0.
std::size_t Printable_Character_Length(std::string_view text) {
  const auto byte = [&](std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
  };
  const unsigned lead = byte(0);
  // The range of the second byte, which rules out overlong forms, surrogates and C1 controls.
  unsigned low = 0x80, high = 0xbf;
  std::size_t length = 0;
  if (lead == 0xc2) {
    low = 0xa0;
    length = 2;
  } else if (lead >= 0xc3 && lead <= 0xdf) {
    length = 2;
  } else if (lead == 0xe0) {
    low = 0xa0;
    length = 3;
  } else if (lead == 0xed) {
    high = 0x9f;
    length = 3;
  } else if (lead >= 0xe1 && lead <= 0xef) {
    length = 3;
  } else if (lead == 0xf0) {
    low = 0x90;
    length = 4;
  } else if (lead >= 0xf1 && lead <= 0xf3) {
    length = 4;
  } else if (lead == 0xf4) {
    high = 0x8f;
    length = 4;
  } else {
    return 0;
  }
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  }
  return length;
}

}  // namespace

void StandardError::Tell(std::string_view message) {
  // Standard error is unbuffered, and the C library writes a formatted line in one call, so
  // that lines never mix. Nothing is left to tell of should standard error fail too.
  std::fprintf(stderr, "ostrevan: %.*s\n", static_cast<int>(message.size()), message.data());
}

Message& Message::operator<<(std::string_view text) {
  const std::size_t copied = std::min(text.size(), kCapacity - length_);
  std::memcpy(text_ + length_, text.data(), copied);
  length_ += copied;
  return *this;
}

Message& Message::Append_Count(unsigned long long count) {
  char digits[24];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, count);
  return *this << std::string_view(digits, result.ptr - digits);
}

Message& Message::Quote(std::string_view text, char quote) {
  *this << quote;
  while (!text.empty()) {
    const unsigned char c = static_cast<unsigned char>(text.front());
    if (c == static_cast<unsigned char>(quote) || c == '\\') {
      *this << '\\' << text.front();
    } else if (c == '\t') {
      *this << "\\t";
    } else if (c == '\n') {
      *this << "\\n";
    } else if (c >= ' ' && c < 0x7f) {
      *this << text.front();
    } else if (const std::size_t length = Printable_Character_Length(text)) {
      *this << text.substr(0, length);
      text.remove_prefix(length - 1);
    } else {
      constexpr char kHexDigits[] = "0123456789abcdef";
      *this << "\\x" << kHexDigits[c >> 4] << kHexDigits[c & 0xf];
    }
    text.remove_prefix(1);
  }
  return *this << quote;
}

}  // namespace ostrevan::platform
