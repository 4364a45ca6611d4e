// The encodings the import reads and writes text in: UTF-8, and Latin-1 with Windows-1252's
// characters for the bytes 0x80 to 0x9F, as the house reads a byte that is no part of UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace ostrevan::import {

// The length of the well-formed UTF-8 character that `text` begins with; 0 where none does.
std::size_t Utf8_Length(std::string_view text);

// The character Windows-1252 has for `byte`; 0 where it has none.
char32_t Windows1252_Character(unsigned char byte);

// `code`, of the Basic Multilingual Plane, as UTF-8 into `room`.
std::string_view Utf8_Of(char32_t code, char (&room)[4]);

// The Latin-1 byte of the UTF-8 character `text` begins with, and its length; none where Latin-1
// has no such character, or its byte would be a control of 0x80 to 0x9F.
struct Latin1Byte {
  char byte;
  std::size_t taken;
};
std::optional<Latin1Byte> Latin1_Of(std::string_view text);

}  // namespace ostrevan::import
