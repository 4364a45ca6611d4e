// The occasion in runs of bytes that show as they are, with its escapes and line breaks as they
// come, and Windows-1252 for the bytes that are no part of UTF-8.
#include "ics/shown_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "reminder_file/encoding.h"

namespace ostrevan::ics {

namespace {

// Windows-1252's characters for the bytes 0x80 to 0x9F, in UTF-8; none where it has none.
constexpr std::string_view kWindows1252[32] = {
    "€", "",  "‚", "ƒ", "„", "…", "†", "‡", "ˆ", "‰", "Š", "‹", "Œ", "", "Ž", "",
    "",  "‘", "’", "“", "”", "•", "–", "—", "˜", "™", "š", "›", "œ", "", "ž", "Ÿ"};

// The summary of an occasion that shows nothing, which a calendar would drop as empty.
constexpr std::string_view kUntitled = "Noted date";

// The bytes that show as they are and need no escape, all below 0x80.
bool Is_Plain(unsigned char byte) {
  return (byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != ';' && byte != ',') ||
         byte == '\t';
}

// Of the characters from U+0080 on.
bool Shows(char32_t code) {
  return code >= 0xA0 && code != 0xFFFE && code != 0xFFFF;
}

// What a summary leaves out at its ends, the line break among it: libical and KCalendarCore drop
// it, calcurse only before the text.
bool Is_White_Space(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// Whether all eight bytes of `word` are plain, as most text is, each tested at once: none from 0x7F
// on, none below 0x20, and no `\`, `;` or `,`. A tab is looked up on its own.
bool All_Plain(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  const auto has_zero = [](std::uint64_t bytes) { return ((bytes - kOnes) & ~bytes & kHigh) != 0; };
  return ((word | (word + kOnes)) & kHigh) == 0 && ((word - 0x20 * kOnes) & ~word & kHigh) == 0 &&
         !has_zero(word ^ ('\\' * kOnes)) && !has_zero(word ^ (';' * kOnes)) &&
         !has_zero(word ^ (',' * kOnes));
}

// What Windows-1252 shows for `byte`, 0x80 or above and no part of UTF-8, in UTF-8: from the table,
// or else written in `room`.
std::string_view Windows_1252(unsigned char byte, char (&room)[2]) {
  if (byte < 0xA0) return kWindows1252[byte - 0x80];
  room[0] = static_cast<char>(0xC0 | byte >> 6);
  room[1] = static_cast<char>(0x80 | (byte & 0x3F));
  return {room, 2};
}

enum class Piece {
  kText,       // bytes of the text that show as they are, or the UTF-8 of a Windows-1252 byte
  kEscape,     // iCalendar's escape of `\`, `;` or `,`
  kLineBreak,  // the text's own line feed, which each property writes its way
};

// Calls `take(Piece, std::string_view)` with the pieces of what `text` shows, in order; the bytes
// as they are and a line break are views of `text`.
template <typename Take>
void For_Each_Piece(std::string_view text, Take&& take) {
  char room[2];
  std::size_t run = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (std::uint64_t word; text.size() - at >= sizeof word) {
      std::memcpy(&word, text.data() + at, sizeof word);
      if (All_Plain(word)) {
        at += sizeof word;
        continue;
      }
    }
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    if (Is_Plain(byte)) {
      ++at;
      continue;
    }
    std::size_t taken = 1;
    std::string_view character;  // what a byte that is no part of UTF-8 shows
    if (byte >= 0x80) {
      const reminder_file::Utf8Character utf8 =
          reminder_file::Decode_Utf8(std::string_view(text.data() + at, text.size() - at));
      if (utf8.length != 0 && Shows(utf8.code_point)) {
        at += utf8.length;
        continue;
      }
      taken = std::max<std::size_t>(utf8.length, 1);
      if (utf8.length == 0) character = Windows_1252(byte, room);
    }
    if (run < at) take(Piece::kText, std::string_view(text.data() + run, at - run));
    if (byte == '\\' || byte == ';' || byte == ',') {
      const char escape[] = {'\\', static_cast<char>(byte)};
      take(Piece::kEscape, std::string_view(escape, 2));
    } else if (byte == '\n') {
      take(Piece::kLineBreak, std::string_view(text.data() + at, 1));
    } else if (!character.empty()) {
      take(Piece::kText, character);
    }
    at += taken;
    run = at;
  }
  if (run < text.size()) take(Piece::kText, std::string_view(text.data() + run, text.size() - run));
}

}  // namespace

bool Put_Occasion(ContentLines& lines, std::string_view property, std::string_view occasion,
                  std::string_view line_break, bool summary) {
  const auto put = [&](Piece piece, std::string_view text) {
    if (piece == Piece::kText) {
      lines.Put(text);
    } else {
      lines.Put_Whole(piece == Piece::kEscape ? text : line_break);
    }
  };
  lines.Put(property);
  bool shown = !summary, of_lines = false;
  // White space that shows only if more text follows it: its bytes of the occasion, with what
  // shows nothing among them.
  std::string_view held;
  For_Each_Piece(occasion, [&](Piece piece, std::string_view text) {
    of_lines |= piece == Piece::kLineBreak;
    std::size_t first = 0, end = text.size();
    if (summary) {
      if (piece != Piece::kEscape) {
        while (first < end && Is_White_Space(text[first])) ++first;
        if (first == end) {
          if (shown) held = {held.empty() ? text.data() : held.data(), text.data() + end};
          return;
        }
        while (Is_White_Space(text[end - 1])) --end;
      }
      if (shown) {
        For_Each_Piece(held, put);
        first = 0;
      }
      held = {text.data() + end, text.size() - end};
    }
    shown = true;
    put(piece, {text.data() + first, end - first});
  });
  if (!shown) lines.Put(kUntitled);
  lines.End();
  return of_lines;
}

}  // namespace ostrevan::ics
