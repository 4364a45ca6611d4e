// Lines for standard error, and the messages they carry.
#include "platform/diagnostics.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace ostrevan::platform {

namespace {

// The lead bytes of UTF-8 sequences, with the range that the second byte must lie in, which
// rules out overlong forms, surrogates, code points past U+10FFFF and the C1 controls (U+0080 to
// U+009F), which some terminals obey.
struct SequenceLead {
  unsigned char first_lead, last_lead;
  std::size_t length;
  unsigned char second_low, second_high;
};
constexpr SequenceLead kSequenceLeads[] = {
    {0xc2, 0xc2, 2, 0xa0, 0xbf}, {0xc3, 0xdf, 2, 0x80, 0xbf}, {0xe0, 0xe0, 3, 0xa0, 0xbf},
    {0xe1, 0xec, 3, 0x80, 0xbf}, {0xed, 0xed, 3, 0x80, 0x9f}, {0xee, 0xef, 3, 0x80, 0xbf},
    {0xf0, 0xf0, 4, 0x90, 0xbf}, {0xf1, 0xf3, 4, 0x80, 0xbf}, {0xf4, 0xf4, 4, 0x80, 0x8f},
};

// The length of the well-formed UTF-8 sequence of a printable character that `text` starts
// with; else 0.
std::size_t Printable_Character_Length(std::string_view text) {
  const auto byte = [&](std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
  };
  for (const SequenceLead& lead : kSequenceLeads) {
    if (byte(0) < lead.first_lead || byte(0) > lead.last_lead) continue;
    if (byte(1) < lead.second_low || byte(1) > lead.second_high) return 0;
    for (std::size_t i = 2; i < lead.length; ++i) {
      if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    }
    return lead.length;
  }
  return 0;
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
