// The words for each fault of the reminder file.
#include "reminder_file/fault_wording.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "calendar/calendar.h"
#include "reminder_file/quoting.h"

namespace ostrevan::reminder_file {

namespace {

// Of a longer text, only its last bytes are shown, after "...": this many, or the few fewer
// that begin with a whole character.
constexpr std::size_t kShownTextBytes = 60;
constexpr std::size_t kShownNumberBytes = 24;
constexpr std::size_t kMebibyte = 1024 * 1024;
constexpr std::string_view kNotRead = "; the records from it on were not read";
constexpr std::string_view kNeverListed = ": the record is never listed";

// Of a longer text, the end is cut at a character's start, so that no character shows as escapes.
void Quote_End_Of(platform::Message& message, std::string_view text) {
  if (text.size() > kShownTextBytes) {
    message << "...";
    std::size_t cut = text.size() - kShownTextBytes;
    for (std::size_t back = 1; back <= std::min<std::size_t>(cut, 3); ++back) {
      const std::size_t length =
          Character_Length(std::string_view(text.data() + cut - back, text.size() - cut + back));
      if (length > back) {
        cut += length - back;
        break;
      }
    }
    text.remove_prefix(cut);
  }
  Quote(message, text);
}

// The record's text with what was read after it, where that goes on in memory from it.
std::string_view Record_And_Following(const Fault& fault) {
  if (fault.following.empty() ||
      fault.following.data() != fault.record.data() + fault.record.size()) {
    return fault.record;
  }
  return {fault.record.data(), fault.record.size() + fault.following.size()};
}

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

bool Begins_With_Utf16_Mark(std::string_view text) {
  return text.starts_with(kLittleEndianMark) || text.starts_with(kBigEndianMark);
}

// A text saved as UTF-16, told by its start as the reader gives it, carriage returns dropped: a
// byte order mark of UTF-16, whatever follows it, as the bytes of a character may be a Ctrl-Z, a
// line feed or a ';'; or every other byte of its first line NUL, and the line feed, where there
// is one, between NULs. The byte after the line feed stands in its place, the other half of it
// in little-endian, of the next character in big-endian, so that a line of one character or none
// is told too, in two bytes at the least. A dropped carriage return leaves its NUL, which shifts
// the halves of the rest of the text, but only by a byte that is NUL itself.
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

// The bytes of the UTF-8 sequence that `lead` would begin: 1 for any byte that begins none.
std::size_t Sequence_Length(char lead) {
  const unsigned char byte = static_cast<unsigned char>(lead);
  return byte >= 0xc2 && byte <= 0xf4 ? (byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : 2) : 1;
}

// How many bytes of `following` the UTF-16 decision needs after the first record, up to its byte
// at fault, without a byte order mark: none where its first line already has a byte other than
// NUL in each half; else the rest of the line up to the first byte that gives it one, or up to
// its line feed and the byte after that, at most kFollowingLookedAt.
std::size_t First_Line_Wanted(std::string_view record, std::string_view following) {
  const std::size_t record_line_feed = record.find('\n');
  const std::string_view line(record.data(), std::min(record_line_feed, record.size()));
  NulHalves halves = Nul_Halves(line);
  if (!halves.even && !halves.odd) return 0;
  if (record_line_feed != std::string_view::npos) {
    // The byte after it, if the record does not hold it.
    return record_line_feed + 2 - std::min(record_line_feed + 2, record.size());
  }
  char last = record.empty() ? '\0' : record.back();
  for (std::size_t i = 0; i < std::min(following.size(), kFollowingLookedAt); ++i) {
    if (following[i] == '\n') return last == '\0' ? std::min(i + 2, kFollowingLookedAt) : i + 1;
    if (following[i] != '\0') ((record.size() + i) % 2 == 0 ? halves.even : halves.odd) = false;
    if (!halves.even && !halves.odd) return i + 1;
    last = following[i];
  }
  return kFollowingLookedAt;
}

void Name_Line(platform::Message& message, const Fault& fault) {
  message << kFileName << ':' << fault.line << ": ";
}

// Where the fault was seen on a later line than the record begins, that line too.
void Name_Later_Line(platform::Message& message, const Fault& fault) {
  if (fault.fault_line != fault.line) message << " on line " << fault.fault_line;
}

// What is wrong at the character that the record's last byte begins, whole as far as it was
// read, and the record up to it.
void Word_Found(platform::Message& message, const Fault& fault, std::string_view what) {
  const std::string_view text = Record_And_Following(fault);
  const std::size_t at = fault.record.size() - 1;
  const std::size_t length = Character_Length(std::string_view(text.data() + at, text.size() - at));
  Name_Line(message, fault);
  message << what << ", found ";
  Quote(message, std::string_view(text.data() + at, length), '\'');
  Name_Later_Line(message, fault);
  message << " in ";
  Quote_End_Of(message, std::string_view(text.data(), at + length));
  message << kNotRead;
}

void Word_Number(platform::Message& message, const Fault& fault, std::string_view what) {
  Name_Line(message, fault);
  message << what << ' '
          << std::string_view(fault.number.data(), std::min(fault.number.size(), kShownNumberBytes))
          << (fault.number.size() > kShownNumberBytes ? "..." : "");
  Name_Later_Line(message, fault);
}

std::string_view Plural(std::uint64_t count, std::string_view one, std::string_view more) {
  return count == 1 ? one : more;
}

}  // namespace

std::size_t Following_Wanted(std::string_view record, std::string_view following,
                             bool first_record) {
  const std::size_t wanted = record.empty() ? 0 : Sequence_Length(record.back()) - 1;
  if (!first_record || Begins_With_Utf16_Mark(record)) return wanted;
  return std::max(wanted, First_Line_Wanted(record, following));
}

void Word_Fault(const Fault& fault, platform::Message& message) {
  if (Ends_The_Entries(fault.kind) && fault.first_record &&
      Looks_Like_Utf16(Record_And_Following(fault))) {
    message << kFileName << ": the file is UTF-16 text, which is not read; save it as UTF-8";
    return;
  }
  switch (fault.kind) {
    case FaultKind::kEmptyOccasion:
      Name_Line(message, fault);
      message << "the occasion is empty: the record begins with ';'" << kNotRead;
      break;
    case FaultKind::kSeparatorAfterDay:
      Name_Line(message, fault);
      message << "a ';' after the day of ";
      Quote_End_Of(message, fault.previous);
      message << " begins a record with no occasion" << kNotRead;
      break;
    case FaultKind::kMonthWithoutDigits:
      Word_Found(message, fault, "the month has no digits");
      break;
    case FaultKind::kNoSeparatorAfterMonth:
      Word_Found(message, fault, "no ';' right after the month");
      break;
    case FaultKind::kDayWithoutDigits:
      Word_Found(message, fault, "the day has no digits");
      break;
    case FaultKind::kEndsInsideRecord:
      Name_Line(message, fault);
      message << "the file ends inside a record, in ";
      Quote_End_Of(message, fault.record);
      message << "; it is not listed";
      break;
    case FaultKind::kRecordTooLarge:
      Name_Line(message, fault);
      message << "a record of more than ";
      if (fault.max_record_size % kMebibyte == 0) {
        message << fault.max_record_size / kMebibyte << " MiB";
      } else {
        message << fault.max_record_size << " bytes";
      }
      message << " begins here" << kNotRead;
      break;
    case FaultKind::kReadError:
      Word_System_Error(fault.error_number, message);
      break;
    case FaultKind::kMonthOutOfRange:
      Word_Number(message, fault, "month");
      message << " is not 1 to 12";
      if (fault.month >= 13 && fault.month <= 31 && calendar::Is_Month(fault.day)) {
        message << " (day and month swapped?)";
      }
      message << kNeverListed;
      break;
    case FaultKind::kDayOutOfRange:
      Word_Number(message, fault, "day");
      message << " lies outside -32768 to 32767" << kNeverListed;
      break;
    case FaultKind::kOccasionOfLines:
      Name_Line(message, fault);
      message << "a line without ';' joined the record on line " << fault.fault_line
              << ", in the occasion ";
      Quote_End_Of(message, fault.occasion);
      if (!fault.previous.empty()) {
        message << ", which begins right after the day of ";
        Quote_End_Of(message, fault.previous);
      }
      break;
  }
}

void Word_System_Error(int error_number, platform::Message& message) {
  message << kFileName << ": " << std::strerror(error_number);
}

void ToldFaults::Found(const Fault& fault) {
  if (fault.kind == FaultKind::kMonthOutOfRange || fault.kind == FaultKind::kDayOutOfRange) {
    if (++passed_over_ > kEachTold) return;
  } else if (fault.kind == FaultKind::kOccasionOfLines) {
    if (++occasions_of_lines_ > kEachTold) return;
  }
  platform::Message message;
  Word_Fault(fault, message);
  diagnostics_.Tell(message.View());
}

void ToldFaults::Entries_Ended() {
  if (passed_over_ > kEachTold) {
    const std::uint64_t more = passed_over_ - kEachTold;
    platform::Message message;
    message << kFileName << ": " << more << Plural(more, " more record was", " more records were")
            << " passed over, never to be listed";
    diagnostics_.Tell(message.View());
  }
  if (occasions_of_lines_ > kEachTold) {
    const std::uint64_t more = occasions_of_lines_ - kEachTold;
    platform::Message message;
    message << kFileName << ": " << more
            << Plural(more, " more occasion runs", " more occasions run")
            << " over more than one line";
    diagnostics_.Tell(message.View());
  }
}

}  // namespace ostrevan::reminder_file
