// The lines of an iCalendar file: each ends in carriage return and line feed, and one longer than
// 75 octets is folded onto lines that begin with a space, never inside a UTF-8 character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "shared/text_output.h"

namespace ostrevan::ics {

class ContentLines {
 public:
  static constexpr std::size_t kMostOctets = 75;
  static constexpr std::string_view kLineEnd = "\r\n";

  // `out` writes line feeds as they are.
  explicit ContentLines(shared::TextOutput& out) : out_(out) {}

  // Adds `text`, whole UTF-8 characters, to the line: as much as fits, up to a byte that begins a
  // character, then the rest on continuation lines.
  void Put(std::string_view text) {
    while (text.size() > kMostOctets - used_) {
      std::size_t cut = kMostOctets - used_;
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
      out_.Write_Text(std::string_view(text.data(), cut));
      Fold();
      text.remove_prefix(cut);
    }
    Write(text);
  }
  // Adds `piece`, an escape, which no fold splits.
  void Put_Whole(std::string_view piece) {
    if (piece.size() > kMostOctets - used_) Fold();
    Write(piece);
  }
  void End() {
    out_.Write_Text(kLineEnd);
    used_ = 0;
  }
  // Whole lines made beforehand, each ended and no longer than a line may be.
  void Lines(std::string_view lines) { out_.Write_Text(lines); }

 private:
  void Write(std::string_view text) {
    out_.Write_Text(text);
    used_ += text.size();
  }
  void Fold() {
    out_.Write_Text("\r\n ");
    used_ = 1;
  }

  shared::TextOutput& out_;
  std::size_t used_ = 0;
};

// Writes `text` at `at`, and gives the end of what it wrote.
inline char* Put_Text(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}
// Writes the last `width` digits of `number` in `base` at `at`, and gives their end.
inline char* Put_Digits(char* at, std::uint64_t number, int width, unsigned base = 10) {
  for (int i = width - 1; i >= 0; --i, number /= base) at[i] = "0123456789abcdef"[number % base];
  return at + width;
}
inline char* Put_Date(char* at, int year, unsigned month, unsigned day) {
  return Put_Digits(Put_Digits(Put_Digits(at, year, 4), month, 2), day, 2);
}

}  // namespace ostrevan::ics
