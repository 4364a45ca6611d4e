// Decoding UTF-8, and Windows-1252 for the bytes that are no part of it.
#include "ics/shown_text.h"

#include <cstdint>

namespace ostrevan::ics {

namespace {

// Windows-1252's characters for the bytes 0x80 to 0x9F; 0 where it has none.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool Shows(char32_t code) {
  if (code == '\t' || code == '\n') return true;
  return !(code < 0x20 || (code >= 0x7F && code < 0xA0));
}

std::string_view Encode(char32_t code, char (&room)[4]) {
  if (code < 0x80) {
    room[0] = static_cast<char>(code);
    return {room, 1};
  }
  if (code < 0x800) {
    room[0] = static_cast<char>(0xC0 | (code >> 6));
    room[1] = static_cast<char>(0x80 | (code & 0x3F));
    return {room, 2};
  }
  room[0] = static_cast<char>(0xE0 | (code >> 12));
  room[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  room[2] = static_cast<char>(0x80 | (code & 0x3F));
  return {room, 3};
}

// The length and code of the well-formed UTF-8 character at the start of `text`; 0 where none
// begins there (a stray continuation byte, a sequence cut short, too long, or for a surrogate or
// a code past Unicode's).
std::size_t Utf8_Length(std::string_view text, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length;
  char32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, least = 0x80, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, least = 0x800, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, least = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

Decoded Decode_First(std::string_view text, char (&room)[4]) {
  const std::uint8_t lead = static_cast<std::uint8_t>(text[0]);
  if (lead < 0x80) {
    return {{lead, Shows(lead) ? text.substr(0, 1) : std::string_view()}, 1};
  }
  char32_t code;
  if (const std::size_t length = Utf8_Length(text, code)) {
    return {{code, Shows(code) ? text.substr(0, length) : std::string_view()}, length};
  }
  const char32_t latin = lead < 0xA0 ? kWindows1252[lead - 0x80] : lead;
  if (latin == 0) return {{0, {}}, 1};
  return {{latin, Encode(latin, room)}, 1};
}

}  // namespace ostrevan::ics
