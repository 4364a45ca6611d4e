// Telling UTF-16 text from the file's first line.
#include "reminder_file/encoding.h"

#include <algorithm>

namespace ostrevan::reminder_file {

namespace {

// Whether the even bytes of `line` and then `next` are all NUL, and whether the odd ones are.
struct NulHalves {
  bool even = true;
  bool odd = true;
};
NulHalves Nul_Halves(std::string_view line, std::string_view next = {}) {
  NulHalves halves;
  for (std::size_t i = 0; i < line.size() + next.size(); ++i) {
    if ((i < line.size() ? line[i] : next[i - line.size()]) != '\0') {
      (i % 2 == 0 ? halves.even : halves.odd) = false;
    }
  }
  return halves;
}

constexpr std::string_view kLittleEndianMark = "\xff\xfe";
constexpr std::string_view kBigEndianMark = "\xfe\xff";

}  // namespace

// With a byte order mark, the line ended by UTF-16's line feed ("\n\0" or "\0\n"); with or without
// one, every other byte NUL and the line feed between NULs. The byte after the line feed counts,
// so that a line of one character is told too. A dropped carriage return shifts the halves only by
// a NUL.
bool Looks_Like_Utf16(std::string_view text) {
  const bool little_endian_mark = text.starts_with(kLittleEndianMark);
  const bool big_endian_mark = text.starts_with(kBigEndianMark);
  if (little_endian_mark || big_endian_mark) text.remove_prefix(2);
  const std::size_t line_feed = std::min(text.find('\n'), text.size());
  const std::string_view line(text.data(), line_feed);
  const std::string_view next =
      line_feed + 1 < text.size() ? std::string_view(text.data() + line_feed + 1, 1) : "";
  if (line_feed < text.size()) {
    if (little_endian_mark && next == std::string_view("\0", 1)) return true;
    if (big_endian_mark && line.ends_with('\0')) return true;
    if (!line.ends_with('\0') || (!next.empty() && next[0] != '\0')) return false;
  }
  const NulHalves halves = Nul_Halves(line, next);
  return line.size() + next.size() >= 2 && (halves.even || halves.odd);
}

// It begins with a byte order mark of UTF-16, or every other byte of its first line so far is NUL.
bool May_Be_Utf16(std::string_view record) {
  if (record.starts_with(kLittleEndianMark) || record.starts_with(kBigEndianMark)) return true;
  const NulHalves halves =
      Nul_Halves(std::string_view(record.data(), std::min(record.find('\n'), record.size())));
  return halves.even || halves.odd;
}

}  // namespace ostrevan::reminder_file
