// Each character of a name as the record's occasion holds it.
#include "import/safe_names.h"

#include <algorithm>
#include <cstdint>

#include "import/text_encodings.h"

namespace ostrevan::import {

namespace {

enum class Shown : std::uint8_t { kAsItIs, kSpace, kNothing };

// What `character`, one of a name's, becomes in an occasion.
Shown Show(std::string_view character) {
  const auto byte = static_cast<std::uint8_t>(character[0]);
  if (byte < 0x20 || byte == 0x7F || byte == ' ') return Shown::kSpace;
  if (character == "\u2028" || character == "\u2029") return Shown::kSpace;
  // The C1 controls, 0xC2 0x80 to 0xC2 0x9F.
  if (character.size() == 2 && byte == 0xC2 && static_cast<std::uint8_t>(character[1]) < 0xA0) {
    return Shown::kSpace;
  }
  if (character == "\ufeff") return Shown::kNothing;
  return Shown::kAsItIs;
}

// Calls `take` with each character of the safe form, a ' ' standing for a run of white space.
template <typename Take>
void For_Each_Safe_Character(std::string_view name, Take&& take) {
  bool space_pending = false, any = false;
  while (!name.empty()) {
    const std::size_t length = std::max<std::size_t>(Utf8_Length(name), 1);
    const std::string_view character = name.substr(0, length);
    name.remove_prefix(length);
    switch (Show(character)) {
      case Shown::kNothing:
        break;
      case Shown::kSpace:
        space_pending = any;
        break;
      case Shown::kAsItIs:
        if (space_pending) take(std::string_view(" "));
        space_pending = false;
        any = true;
        take(character == ";" ? std::string_view(",") : character);
        break;
    }
  }
}

}  // namespace

void Append_Safe_Name(std::string_view name, PropertyText& out) {
  For_Each_Safe_Character(name, [&](std::string_view character) { out.Append(character); });
}

bool Is_Blank(std::string_view name) {
  bool blank = true;
  For_Each_Safe_Character(name, [&](std::string_view) { blank = false; });
  return blank;
}

}  // namespace ostrevan::import
