// What the reader found wrong with the reminder file, handed on as data: what the fault is, the
// lines it lies on and the text it lies in. Wording it is left to whoever is told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ostrevan::reminder_file {

// The reminder file's name, in the current directory.
inline constexpr char kFileName[] = "dates";

enum class FaultKind : std::uint8_t {
  // These end the entries.
  kEmptyOccasion,      // the record begins with ";"
  kSeparatorAfterDay,  // ... right after the day of the record before, as in "A;1;2;3"
  kMonthWithoutDigits,
  kNoSeparatorAfterMonth,  // anything, white space too, between the month and its ";"
  kDayWithoutDigits,
  kEndsInsideRecord,  // the data ends before the record's day
  kRecordTooLarge,    // past the most a record may hold
  kReadError,
  // The record is passed over, and the reading goes on.
  kMonthOutOfRange,
  kDayOutOfRange,
  // The record is read as any other, but a line without ";" joined it.
  kOccasionOfLines,
};

// Whether the fault ends the entries: its record is not listed, nor any after it. Such a fault
// comes at most once a reading, and last.
constexpr bool Ends_The_Entries(FaultKind kind) {
  switch (kind) {
    case FaultKind::kMonthOutOfRange:
    case FaultKind::kDayOutOfRange:
    case FaultKind::kOccasionOfLines:
      return false;
    default:
      return true;
  }
}

// Whether the fault ends the entries before the data does, so that the file counts as unread.
constexpr bool Leaves_The_File_Unread(FaultKind kind) {
  return kind == FaultKind::kReadError || kind == FaultKind::kRecordTooLarge;
}

struct Fault {
  FaultKind kind = FaultKind::kReadError;
  // The line where the record begins, the one to open to mend it; for kSeparatorAfterDay, the
  // line of that ";".
  std::uint64_t line = 0;
  // The line where the fault was seen, which the reading of numbers across line ends can put
  // after `line`.
  std::uint64_t fault_line = 0;
  // The record's text from its start, up to and including the byte at fault; for the records
  // passed over or read, up to its day's last digit.
  std::string_view record = {};
  // For the faults that end the entries with `record` quoted, the text right after it that the
  // words may look at, Following_Wanted() bytes of it or up to the end of the text, which goes
  // on in memory where `record` ends: where the character at fault goes on, and in the first
  // record the rest of the first line.
  std::string_view following = {};
  // Where the record began right after the day of the record before, as "A;1;2B;3;4" does, that
  // record before, of which only the last kRecordBeforeKept bytes may be left.
  std::string_view previous = {};
  // For kMonthOutOfRange and kDayOutOfRange, the number's text and the month and day read;
  // for kOccasionOfLines, the occasion.
  std::string_view number = {};
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::string_view occasion = {};
  // For kRecordTooLarge, the bound in bytes; for kReadError, the errno.
  std::size_t max_record_size = 0;
  int error_number = 0;
  // The record is the file's first.
  bool first_record = false;
};

// How many bytes after `record`, the text up to and including the byte at fault, the words for
// the fault may look at, given the first of them in `following`, however many came yet: the
// rest of the character that the byte at fault begins; and in the file's first record, where it
// may be UTF-16 text without a byte order mark, the rest of its first line up to the byte that
// shows it is not, or else the byte after its line feed, up to kFollowingLookedAt bytes. The
// same, however much more of `following` is given, once it holds that many. Defined with the
// words for the faults.
std::size_t Following_Wanted(std::string_view record, std::string_view following,
                             bool first_record);
inline constexpr std::size_t kFollowingLookedAt = 64;

// Of the record before a fault, at least this many of its last bytes are kept for the fault.
inline constexpr std::size_t kRecordBeforeKept = 64;

class FaultSink {
 public:
  virtual void Found(const Fault& fault) = 0;
  // The reading has ended, and no fault comes after this.
  virtual void Entries_Ended() {}

 protected:
  // Nothing is deleted through this interface.
  ~FaultSink() = default;
};

}  // namespace ostrevan::reminder_file
