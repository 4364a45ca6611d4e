// The reminder file "dates": records of an occasion, a month and a day, read one at a time in
// file order, as the pattern "%[^;];%d;%d\n" reads them with one character of look-ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/text_input.h"

namespace ostrevan::reminder_file {

inline constexpr char kFileName[] = "dates";

// This many bytes from an occasion's first one on may be read, however short the occasion is, so
// that it can be copied in whole blocks; those past its end mean nothing.
inline constexpr std::size_t kReadableFromOccasion = 64;

// The white space that the numbers' reading skips and that closes a record: space, and tab to
// carriage return.
inline bool Is_White_Space(char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}

// One record of the file.
struct Entry {
  // Every byte up to the ";", line ends included; valid until the next read.
  std::string_view occasion;
  std::int16_t month;
  std::int16_t day;
};

// Reads the records of a reminder file. A record whose month or day does not fit 16 bits is
// passed over; the first incomplete record ends the entries.
class ReminderFile {
 public:
  static constexpr std::size_t kDefaultBufferSize = 128 * 1024;
  // The most text a record may hold, from its occasion's first byte to its day's last digit. No
  // hand-written record comes near it; one past it is read no further, and ends the entries as a
  // read error would, so that no file, however large or strange, fills memory.
  static constexpr std::size_t kMaxRecordSize = 16 * 1024 * 1024;

  // The buffer grows past `initial_buffer_size` as far as one record needs, and no further than
  // a record of `max_record_size` needs.
  explicit ReminderFile(platform::ByteSource& source,
                        std::size_t initial_buffer_size = kDefaultBufferSize,
                        std::size_t max_record_size = kMaxRecordSize);

  // The next entries, read into `room`, which holds one at the least: as many as it holds while
  // the records keep the usual form, or else the one next entry. Empty at the end of the entries.
  // Their occasions are valid until the next read.
  std::span<const Entry> Read_Entries(std::span<Entry> room);
  // True when a read error, or a record too large to read, ended the entries, rather than the
  // data did.
  bool Failed() const { return failed_; }

 private:
  enum class Scan {
    kComplete,
    kOutOfRange,
    kIncomplete,
    kIncompleteAtReadError,  // a read error may have cut off more of the record
    kNeedMoreText,
    kRanOut,
  };

  std::size_t Read_Usual_Records(std::span<Entry> room);
  std::optional<Entry> Read_Other_Entry();
  Scan Scan_Record(Entry& entry);
  bool Skip_White_Space();
  bool Read_More_Text();
  void Resize_Buffer(std::size_t capacity);
  void Mark_End();

  platform::TextInput input_;
  const std::size_t max_record_size_;
  bool text_ended_ = false;
  bool text_failed_ = false;
  // The text read and not yet used, at [position_, end_). The bytes after it are NUL, so that
  // scanning loops stop at the end without counting, and look-ahead past it reads no garbage.
  struct Free {
    void operator()(char* memory) const { std::free(memory); }
  };
  std::unique_ptr<char, Free> buffer_;
  std::size_t capacity_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool white_space_pending_ = false;
  bool finished_ = false;
  bool failed_ = false;
};

}  // namespace ostrevan::reminder_file
