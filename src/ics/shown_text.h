// An occasion's bytes as the text of a calendar's property: UTF-8 where they are UTF-8, any other
// byte read as Windows' Latin-1 (Windows-1252); control characters but tab and line feed left
// out, and the noncharacters U+FFFE and U+FFFF, which XML forbids, as well.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace ostrevan::ics {

enum class Piece {
  kRun,        // bytes of the text that show as they are
  kEscape,     // iCalendar's escape of `\`, `;` or `,`
  kLineBreak,  // the text's own line feed, which each property writes its way
  kCharacter,  // the UTF-8 of a byte read as Windows-1252
};

// What a byte below 0x80 is to the text; every byte from 0x80 on is to be decoded.
enum class ByteKind : unsigned char { kShows, kEscaped, kLineBreak, kDropped, kDecoded };
inline constexpr std::array<ByteKind, 256> kByteKinds = [] {
  std::array<ByteKind, 256> kinds{};
  for (int byte = 0; byte < 256; ++byte) {
    kinds[byte] = byte >= 0x80                                 ? ByteKind::kDecoded
                  : byte == '\n'                               ? ByteKind::kLineBreak
                  : (byte < 0x20 && byte != '\t') || byte == 0x7F ? ByteKind::kDropped
                  : byte == '\\' || byte == ';' || byte == ',' ? ByteKind::kEscaped
                                                               : ByteKind::kShows;
  }
  return kinds;
}();

// Of `text`, whose first byte is 0x80 or above: how many bytes it takes, and whether they show as
// they are; else what they show, in `room`, if anything.
struct Decoded {
  std::size_t taken;
  bool as_they_are;
  std::string_view character;
};
Decoded Decode_First(std::string_view text, char (&room)[3]);

// Calls `take(Piece, std::string_view)` with the pieces of what `text` shows, in order; a run
// and a line break are views of `text`.
template <typename Take>
void For_Each_Piece(std::string_view text, Take&& take) {
  static constexpr std::string_view kEscapes[] = {"\\\\", "\\;", "\\,"};
  char room[3];
  std::size_t run = 0;
  for (std::size_t at = 0; at < text.size();) {
    const char byte = text[at];
    const ByteKind kind = kByteKinds[static_cast<unsigned char>(byte)];
    if (kind == ByteKind::kShows) {
      ++at;
      continue;
    }
    Decoded decoded{1, false, {}};
    if (kind == ByteKind::kDecoded) {
      decoded = Decode_First(std::string_view(text.data() + at, text.size() - at), room);
      if (decoded.as_they_are) {
        at += decoded.taken;
        continue;
      }
    }
    if (run < at) take(Piece::kRun, std::string_view(text.data() + run, at - run));
    if (kind == ByteKind::kEscaped) {
      take(Piece::kEscape, kEscapes[byte == '\\' ? 0 : byte == ';' ? 1 : 2]);
    } else if (kind == ByteKind::kLineBreak) {
      take(Piece::kLineBreak, std::string_view(text.data() + at, 1));
    } else if (!decoded.character.empty()) {
      take(Piece::kCharacter, decoded.character);
    }
    at += decoded.taken;
    run = at;
  }
  if (run < text.size()) take(Piece::kRun, std::string_view(text.data() + run, text.size() - run));
}

}  // namespace ostrevan::ics
