// Decoding UTF-8, and telling UTF-16 text from the file's first line.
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

Utf8Character Decode_Utf8(std::string_view text) {
  const auto byte = [&](std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
  };
  for (const SequenceLead& lead : kSequenceLeads) {
    if (byte(0) < lead.first_lead || byte(0) > lead.last_lead) continue;
    if (byte(1) < lead.second_low || byte(1) > lead.second_high) return {0, 0};
    char32_t code_point = byte(0) & (0x7f >> lead.length);
    for (std::size_t i = 1; i < lead.length; ++i) {
      if (byte(i) < 0x80 || byte(i) > 0xbf) return {0, 0};
      code_point = code_point << 6 | (byte(i) & 0x3f);
    }
    return {lead.length, code_point};
  }
  return {0, 0};
}

bool Begins_With_Utf16_Mark(std::string_view text) {
  return text.starts_with(kLittleEndianMark) || text.starts_with(kBigEndianMark);
}

// A byte order mark, whatever follows it, as a character's bytes may be a Ctrl-Z, a line feed or
// a ';'; or every other byte of the first line NUL and the line feed between NULs. The byte after
// the line feed counts, so that a line of one character is told too. A dropped carriage return
// shifts the halves only by a NUL.
bool Looks_Like_Utf16(std::string_view text) {
  if (Begins_With_Utf16_Mark(text)) return true;
  const std::size_t line_feed = std::min(text.find('\n'), text.size());
  const std::string_view line(text.data(), line_feed);
  const std::string_view next =
      line_feed + 1 < text.size() ? std::string_view(text.data() + line_feed + 1, 1) : "";
  if (line_feed < text.size() && (!line.ends_with('\0') || (!next.empty() && next[0] != '\0'))) {
    return false;
  }
  const NulHalves halves = Nul_Halves(line, next);
  return line.size() + next.size() >= 2 && (halves.even || halves.odd);
}

std::size_t Utf16_Bytes_Wanted(std::string_view record, std::string_view following,
                               std::size_t most) {
  const std::size_t record_line_feed = record.find('\n');
  const std::string_view line(record.data(), std::min(record_line_feed, record.size()));
  NulHalves halves = Nul_Halves(line);
  if (!halves.even && !halves.odd) return 0;
  if (record_line_feed != std::string_view::npos) {
    // The byte after it, if the record does not hold it.
    return record_line_feed + 2 - std::min(record_line_feed + 2, record.size());
  }
  char last = record.empty() ? '\0' : record.back();
  for (std::size_t i = 0; i < std::min(following.size(), most); ++i) {
    if (following[i] == '\n') return last == '\0' ? std::min(i + 2, most) : i + 1;
    if (following[i] != '\0') ((record.size() + i) % 2 == 0 ? halves.even : halves.odd) = false;
    if (!halves.even && !halves.odd) return i + 1;
    last = following[i];
  }
  return most;
}

}  // namespace ostrevan::reminder_file
