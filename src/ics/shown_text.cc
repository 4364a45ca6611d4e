// Which characters show, and Windows-1252 for the bytes that are no part of UTF-8.
#include "ics/shown_text.h"

#include "reminder_file/encoding.h"

namespace ostrevan::ics {

namespace {

// Windows-1252's characters for the bytes 0x80 to 0x9F; 0 where it has none.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Of the characters from U+0080 on.
bool Shows(char32_t code) {
  return code >= 0xA0 && code != 0xFFFE && code != 0xFFFF;
}

std::string_view Encode(char32_t code, char (&room)[3]) {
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

}  // namespace

Decoded Decode_First(std::string_view text, char (&room)[3]) {
  if (const reminder_file::Utf8Character utf8 = reminder_file::Decode_Utf8(text); utf8.length) {
    return {utf8.length, Shows(utf8.code_point), {}};
  }
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  const char32_t latin = lead < 0xA0 ? kWindows1252[lead - 0x80] : lead;
  return {1, false, latin == 0 ? std::string_view() : Encode(latin, room)};
}

}  // namespace ostrevan::ics
