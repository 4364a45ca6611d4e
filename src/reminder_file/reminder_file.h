// The reminder file's records in file order, from a buffer no larger than a record needs; what is
// wrong with them handed on as faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/files.h"
#include "reminder_file/fault.h"
#include "reminder_file/padded_text.h"
#include "reminder_file/record_grammar.h"
#include "reminder_file/text_input.h"

namespace ostrevan::reminder_file {

// A record whose month is not 1 to 12, or whose day does not fit 16 bits, is passed over; the
// first incomplete one ends the entries. A UTF-8 byte order mark at the start is dropped.
class ReminderFile {
 public:
  static constexpr std::size_t kDefaultBufferSize = 128 * 1024;
  // From an occasion's first byte to its day's last digit; a larger record ends the entries as a
  // read error would, so that no file fills memory.
  static constexpr std::size_t kMaxRecordSize = 16 * 1024 * 1024;

  ReminderFile(platform::ByteSource& source, FaultSink& faults,
               std::size_t initial_buffer_size = kDefaultBufferSize,
               std::size_t max_record_size = kMaxRecordSize);

  // The text read and not yet taken, for the quick reading; empty where the next record is to be
  // read rule by rule, as the file's first always is.
  PaddedText Text_Ahead() const {
    return finished_ || white_space_pending_ || first_record_ ? PaddedText() : Unread();
  }
  void Take(std::size_t size) { position_ += size; }
  // Read rule by rule; none at the end of the entries. The occasion lasts until the next read.
  std::optional<Entry> Read_Entry();
  // A read error, or a record too large, ended the entries rather than the data.
  bool Failed() const { return failed_; }
  bool Out_Of_Memory() const { return out_of_memory_; }
  // Bytes the rule-by-rule reading has looked at, however often the text was refilled.
  std::uint64_t Bytes_Examined() const { return examined_; }
  std::uint64_t Bytes_Counted_For_Lines() const { return bytes_counted_for_lines_; }

 private:
  bool Read_Record(Entry& entry);
  bool Take_Complete_Record(Entry& entry);
  bool Skip_Byte_Order_Mark();
  bool Skip_White_Space();
  void Read_More_Text();
  void Finish(bool failed);

  std::uint64_t Line_At(const char* text);
  const char* Record() const { return buffer_.data() + position_; }
  PaddedText Unread() const { return buffer_.Text(position_, end_); }
  std::string_view Record_Before() const;
  void End_With(FaultKind kind, const char* at);

  TextInput input_;
  FaultSink& faults_;
  const std::size_t max_record_size_;
  // The text read and not yet used, at [position_, end_).
  PaddedBuffer buffer_;
  std::size_t capacity_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  // Lines are counted only as text leaves the buffer and where a fault is found: the line of the
  // place counted up to last, which the next place is counted from.
  std::size_t counted_to_ = 0;
  std::uint64_t counted_line_ = 1;
  std::uint64_t bytes_counted_for_lines_ = 0;
  // The last record read rule by rule, at [previous_start_, previous_end_), for a fault that
  // comes right after its day.
  std::size_t previous_start_ = 0;
  std::size_t previous_end_ = static_cast<std::size_t>(-1);
  RecordScan scan_;
  std::uint64_t examined_ = 0;
  bool at_start_ = true;
  bool first_record_ = true;
  bool white_space_pending_ = false;
  bool leading_white_space_too_long_ = false;
  bool finished_ = false;
  bool failed_ = false;
  bool out_of_memory_ = false;
};

}  // namespace ostrevan::reminder_file
