// Telling UTF-16 text from the file's first line.
#include "reminder_file/encoding.h"

#include <algorithm>

namespace ostrevan::reminder_file {

namespace {

// Of `line` and then `next`, a byte at most: whether its even bytes are all NUL, and whether its
// odd ones are.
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

// A text saved as UTF-16, told by its first line as the reader gives it, carriage returns
// dropped, after a byte order mark if one comes first: with the mark, the line ended by UTF-16's
// line feed, "\n\0" little-endian, "\0\n" big-endian; or, with the mark or without, every other
// byte of the line NUL, and the line feed, where there is one, between NULs. The byte after the
// line feed stands in its place, the other half of it in little-endian, of the next character in
// big-endian, so that a line of one character or none is told too, in two bytes at the least. A
// dropped carriage return leaves its NUL, which shifts the halves of the rest of the text, but
// only by a byte that is NUL itself.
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
