// What the reader found wrong with the reminder file, as data: its kind, its lines and its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ostrevan::reminder_file {

enum class FaultKind : std::uint8_t {
  // These end the entries: every kind before kMonthOutOfRange.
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

// Its record is not listed, nor any after it; it comes at most once a reading, and last.
constexpr bool Ends_The_Entries(FaultKind kind) {
  return kind < FaultKind::kMonthOutOfRange;
}

// The file then counts as unread.
constexpr bool Is_Read_Failure(FaultKind kind) {
  return kind == FaultKind::kReadError || kind == FaultKind::kRecordTooLarge;
}

struct Fault {
  FaultKind kind = FaultKind::kReadError;
  std::uint64_t line = 0;  // where the record begins; for kSeparatorAfterDay, that ";"'s
  std::uint64_t fault_line = 0;
  // Up to and with the byte at fault; of a record passed over or read, to its day's last digit.
  std::string_view record = {};
  // Read on past `record`, in memory right after it: the rest of the character at fault, and in
  // the first record the rest of the first line.
  std::string_view following = {};
  // The record right before, where no white space came between: its last kRecordBeforeKept bytes.
  std::string_view previous = {};
  // For kMonthOutOfRange and kDayOutOfRange; `occasion` for kOccasionOfLines.
  std::string_view number = {};
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::string_view occasion = {};
  std::size_t max_record_size = 0;  // for kRecordTooLarge
  int error_number = 0;             // for kReadError
  bool first_record = false;
};

inline constexpr std::size_t kRecordBeforeKept = 64;

class FaultSink {
 public:
  virtual void Found(const Fault& fault) = 0;
  // No fault comes after this.
  virtual void Entries_Ended() {}

 protected:
  // Nothing is deleted through this interface.
  ~FaultSink() = default;
};

}  // namespace ostrevan::reminder_file
