// What the reminder file's bytes say of their encoding: UTF-8's sequences, and UTF-16's marks.
#pragma once

#include <cstddef>
#include <string_view>

namespace ostrevan::reminder_file {

// The lead bytes of UTF-8 sequences, with the range that the second byte must lie in, which
// rules out overlong forms, surrogates and code points past U+10FFFF.
struct SequenceLead {
  unsigned char first_lead, last_lead;
  std::size_t length;
  unsigned char second_low, second_high;
};
inline constexpr SequenceLead kSequenceLeads[] = {
    {0xc2, 0xdf, 2, 0x80, 0xbf}, {0xe0, 0xe0, 3, 0xa0, 0xbf}, {0xe1, 0xec, 3, 0x80, 0xbf},
    {0xed, 0xed, 3, 0x80, 0x9f}, {0xee, 0xef, 3, 0x80, 0xbf}, {0xf0, 0xf0, 4, 0x90, 0xbf},
    {0xf1, 0xf3, 4, 0x80, 0xbf}, {0xf4, 0xf4, 4, 0x80, 0x8f},
};

// The bytes of the UTF-8 sequence that `lead` would begin: 1 for any byte that begins none.
constexpr std::size_t Sequence_Length(char lead) {
  const unsigned char byte = static_cast<unsigned char>(lead);
  for (const SequenceLead& sequence : kSequenceLeads) {
    if (byte >= sequence.first_lead && byte <= sequence.last_lead) return sequence.length;
  }
  return 1;
}

struct Utf8Character {
  std::size_t length;  // 0 where no well-formed sequence begins the text
  char32_t code_point;
};
// The well-formed UTF-8 sequence that `text` begins with, read no further than its end; what
// shows of it is for the caller to say.
Utf8Character Decode_Utf8(std::string_view text);

bool Begins_With_Utf16_Mark(std::string_view text);
// Told by `text`, the file's start to its first line's end and the byte after it, carriage
// returns dropped.
bool Looks_Like_Utf16(std::string_view text);
// How many bytes of `following` Looks_Like_Utf16 needs past the first record, up to its byte at
// fault, without a byte order mark: none where its first line has a byte other than NUL in each
// half; else up to the byte that gives it one, or its line feed and the byte after, at most `most`.
std::size_t Utf16_Bytes_Wanted(std::string_view record, std::string_view following,
                               std::size_t most);

}  // namespace ostrevan::reminder_file
