// The lines of an iCalendar file: each ends in carriage return and line feed, and one longer than
// 75 bytes is folded onto lines that begin with a space, never inside a UTF-8 character.
#pragma once

#include <cstddef>
#include <string_view>

#include "shared/text_output.h"

namespace ostrevan::ics {

class ContentLines {
 public:
  static constexpr std::size_t kMostOctets = 75;

  // `out` writes line feeds as they are.
  explicit ContentLines(shared::TextOutput& out) : out_(out) {}

  // Adds `piece`, one character or escape that is not to be split, or text of these, to the line.
  void Put(std::string_view piece) {
    if (used_ + piece.size() > kMostOctets && used_ > 1) {
      out_.Write_Text(kFold);
      used_ = 1;
    }
    out_.Write_Text(piece);
    used_ += piece.size();
  }
  // Puts a text whose characters are all ASCII, and splits it wherever it must be folded.
  void Put_Ascii(std::string_view text) {
    while (!text.empty()) {
      const std::size_t room = used_ < kMostOctets ? kMostOctets - used_ : 0;
      if (room == 0) {
        out_.Write_Text(kFold);
        used_ = 1;
        continue;
      }
      const std::size_t piece = text.size() < room ? text.size() : room;
      out_.Write_Text(text.substr(0, piece));
      used_ += piece;
      text.remove_prefix(piece);
    }
  }
  // Ends the line.
  void End() {
    out_.Write_Text(kLineEnd);
    used_ = 0;
  }
  // A whole line of ASCII.
  void Line(std::string_view text) {
    Put_Ascii(text);
    End();
  }

 private:
  static constexpr std::string_view kLineEnd = "\r\n";
  static constexpr std::string_view kFold = "\r\n ";

  shared::TextOutput& out_;
  std::size_t used_ = 0;
};

}  // namespace ostrevan::ics
