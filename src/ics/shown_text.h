// An occasion's bytes as the characters a calendar shows: UTF-8 where they are UTF-8, any other
// byte read as Windows' Latin-1 (Windows-1252), control characters but tab and line feed dropped.
#pragma once

#include <cstddef>
#include <string_view>

namespace ostrevan::ics {

// One character, its code and its UTF-8 bytes.
struct ShownCharacter {
  char32_t code;
  std::string_view utf8;
};

// The character that `text` begins with, and how many of its bytes it took; a code of 0 and no
// bytes of UTF-8 for a byte that shows nothing, which is dropped.
struct Decoded {
  ShownCharacter character;
  std::size_t taken;
};
Decoded Decode_First(std::string_view text, char (&room)[4]);

// Calls `take` with each character of `text` that shows, in order.
template <typename Take>
void For_Each_Shown_Character(std::string_view text, Take&& take) {
  char room[4];
  while (!text.empty()) {
    const Decoded decoded = Decode_First(text, room);
    if (!decoded.character.utf8.empty()) take(decoded.character);
    text.remove_prefix(decoded.taken);
  }
}

}  // namespace ostrevan::ics
