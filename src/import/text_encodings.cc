// UTF-8's sequences, Windows-1252's table, and Latin-1's bytes.
#include "import/text_encodings.h"

#include <cstdint>

namespace ostrevan::import {

namespace {

// Windows-1252's characters for the bytes 0x80 to 0x9F; 0 where it has none.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// The lead byte settles the length and the range allowed for the second byte, which is where
// overlong forms, surrogates and codes too large show.
std::size_t Utf8_Length(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length;
  std::uint8_t low = 0x80, high = 0xBF;
  if (lead < 0x80) return 1;
  // 0x80 to 0xBF can only continue a character, and 0xC0 and 0xC1 could begin only overlong ASCII,
  // so these leads end at 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  // The size is compared first, so a character cut off by the end gives 0 before a byte past it is
  // read.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

char32_t Windows1252_Character(unsigned char byte) {
  // Outside the table a byte is its own code: 0xE9 gives U+00E9, while 0x80 gives U+20AC.
  if (byte >= 0x80 && byte < 0xA0) return kWindows1252[byte - 0x80];
  return byte;
}

// The view returned points into `room`, and holds only as long as `room` lives unchanged.
std::string_view Utf8_Of(char32_t code, char (&room)[4]) {
  if (code < 0x80) {
    room[0] = static_cast<char>(code);
    return {room, 1};
  }
  if (code < 0x800) {
    room[0] = static_cast<char>(0xC0 | (code >> 6));
    room[1] = static_cast<char>(0x80 | (code & 0x3F));
    return {room, 2};
  }
  // U+20AC splits into 2, 2 and 0x2C, giving the bytes E2 82 AC.
  room[0] = static_cast<char>(0xE0 | (code >> 12));
  room[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  room[2] = static_cast<char>(0x80 | (code & 0x3F));
  return {room, 3};
}

std::optional<Latin1Byte> Latin1_Of(std::string_view text) {
  const std::size_t length = Utf8_Length(text);
  if (length == 1) return Latin1Byte{text[0], 1};
  if (length != 2) return std::nullopt;
  // For C3 BC, 3 << 6 is 0xC0, and 0x3C joined to it makes 0xFC.
  const unsigned code = (static_cast<std::uint8_t>(text[0]) & 0x1F) << 6 |
                        (static_cast<std::uint8_t>(text[1]) & 0x3F);
  // Two bytes reach up to U+07FF, more than one byte can hold.
  if (code < 0xA0 || code > 0xFF) return std::nullopt;
  return Latin1Byte{static_cast<char>(code), 2};
}

}  // namespace ostrevan::import
