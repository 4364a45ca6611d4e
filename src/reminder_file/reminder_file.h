// The reminder file "dates": its records read in file order, a run at a time, from a buffer that
// holds no more than the record at hand needs; what is wrong with them handed on as faults.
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

// Reads the records of a reminder file. A record whose month lies outside 1 to 12, or whose day
// does not fit 16 bits, is passed over; the first incomplete record ends the entries. Each of
// these, a read error, and an occasion that spans lines, go to `faults`, with their lines.
// A UTF-8 byte order mark at the very start is no part of the first occasion.
class ReminderFile {
 public:
  static constexpr std::size_t kDefaultBufferSize = 128 * 1024;
  // The most text a record may hold, from its occasion's first byte to its day's last digit. No
  // hand-written record comes near it; one past it is read no further, and ends the entries as a
  // read error would, so that no file, however large or strange, fills memory.
  static constexpr std::size_t kMaxRecordSize = 16 * 1024 * 1024;

  // The buffer grows past `initial_buffer_size` as far as one record needs, and no further than
  // a record of `max_record_size` needs.
  ReminderFile(platform::ByteSource& source, FaultSink& faults,
               std::size_t initial_buffer_size = kDefaultBufferSize,
               std::size_t max_record_size = kMaxRecordSize);

  // The text read and not yet taken, for the quick reading of usual records; empty where the next
  // record is to be read rule by rule, as the file's first always is.
  PaddedText Text_Ahead() const {
    return finished_ || white_space_pending_ || first_record_ ? PaddedText() : Unread();
  }
  // Takes the first `size` bytes of Text_Ahead(), read there.
  void Take(std::size_t size) { position_ += size; }
  // The next entry, read rule by rule; none at the end of the entries. Its occasion is valid
  // until the next read.
  std::optional<Entry> Read_Entry();
  // True when a read error, or a record too large to read, ended the entries, rather than the
  // data did.
  bool Failed() const { return failed_; }
  // True when memory for the text ran out, which ended the entries.
  bool Out_Of_Memory() const { return out_of_memory_; }
  // How many bytes the rule-by-rule reading has looked at, however often the text was refilled.
  std::uint64_t Bytes_Examined() const { return examined_; }
  // How many bytes the lines have been counted over.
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
  bool text_ended_ = false;
  bool text_failed_ = false;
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
