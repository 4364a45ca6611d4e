// Quoting the text of the reminder file for a person to read on a terminal.
#include "reminder_file/quoting.h"

#include <algorithm>
#include <iterator>

#include "reminder_file/encoding.h"

namespace ostrevan::reminder_file {

namespace {

// Characters that terminals show as nothing, or that reorder or hide the text around them:
// Unicode's default-ignorable code points (zero-width characters, variation selectors, Hangul
// fillers, tags ...), the bidirectional controls, the format characters and the line and
// paragraph separators, from the table that unseen_characters.py makes of Unicode's data.
struct CodePointRange {
  char32_t first, last;
};
constexpr CodePointRange kUnseenCharacters[] = {
#include "reminder_file/unseen_characters.inc"
};

// A well-formed character but a C1 control (U+0080 to U+009F), which some terminals obey.
Utf8Character Decode(std::string_view text) {
  const Utf8Character character = Decode_Utf8(text);
  return character.code_point >= 0x80 && character.code_point < 0xa0 ? Utf8Character{0, 0}
                                                                     : character;
}

bool Is_Unseen(char32_t code_point) {
  return std::any_of(std::begin(kUnseenCharacters), std::end(kUnseenCharacters),
                     [&](const CodePointRange& range) {
                       return code_point >= range.first && code_point <= range.last;
                     });
}

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

std::size_t Character_Length(std::string_view text) {
  if (text.empty()) return 0;
  return std::max<std::size_t>(Decode(text).length, 1);
}

void Quote(Message& message, std::string_view text, char quote) {
  message << quote;
  while (!text.empty()) {
    const unsigned char c = static_cast<unsigned char>(text.front());
    if (c == static_cast<unsigned char>(quote) || c == '\\') {
      message << '\\' << text.front();
    } else if (c == '\t') {
      message << "\\t";
    } else if (c == '\n') {
      message << "\\n";
    } else if (c >= ' ' && c < 0x7f) {
      message << text.front();
    } else if (const Utf8Character character = Decode(text); character.length == 0) {
      message << "\\x" << kHexDigits[c >> 4] << kHexDigits[c & 0xf];
    } else if (Is_Unseen(character.code_point)) {
      const bool wide = character.code_point > 0xffff;
      message << (wide ? "\\U" : "\\u");
      for (int shift = wide ? 28 : 12; shift >= 0; shift -= 4) {
        message << kHexDigits[(character.code_point >> shift) & 0xf];
      }
      text.remove_prefix(character.length - 1);
    } else {
      message << std::string_view(text.data(), character.length);
      text.remove_prefix(character.length - 1);
    }
    text.remove_prefix(1);
  }
  message << quote;
}

}  // namespace ostrevan::reminder_file
