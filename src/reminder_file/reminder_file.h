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

#include "platform/block_text.h"
#include "platform/diagnostics.h"
#include "platform/text_input.h"

namespace ostrevan::reminder_file {

inline constexpr char kFileName[] = "dates";

// This many bytes from an occasion's first one on may be read, however short the occasion is.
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
  std::int16_t month;  // 1 to 12
  std::int16_t day;

  platform::BlockText<kReadableFromOccasion> Occasion_Block() const { return {occasion}; }
};

// Reads the records of a reminder file. A record whose month lies outside 1 to 12, or whose day
// does not fit 16 bits, is passed over; the first incomplete record ends the entries. What the
// user should know of either, and of a read error, it tells `diagnostics`, with the line.
class ReminderFile {
 public:
  static constexpr std::size_t kDefaultBufferSize = 128 * 1024;
  // The most text a record may hold, from its occasion's first byte to its day's last digit. No
  // hand-written record comes near it; one past it is read no further, and ends the entries as a
  // read error would, so that no file, however large or strange, fills memory.
  static constexpr std::size_t kMaxRecordSize = 16 * 1024 * 1024;
  // Records passed over are told of one by one up to this many; then only how many more came.
  static constexpr std::uint64_t kPassedOverTold = 5;

  // The buffer grows past `initial_buffer_size` as far as one record needs, and no further than
  // a record of `max_record_size` needs.
  ReminderFile(platform::ByteSource& source, platform::Diagnostics& diagnostics,
               std::size_t initial_buffer_size = kDefaultBufferSize,
               std::size_t max_record_size = kMaxRecordSize);

  // The next entries, read into `room`, which holds one at the least: as many as it holds while
  // the records keep the usual form, or else the one next entry. Empty at the end of the entries.
  // Their occasions are valid until the next read.
  std::span<const Entry> Read_Entries(std::span<Entry> room);
  // True when a read error, or a record too large to read, ended the entries, rather than the
  // data did.
  bool Failed() const { return failed_; }
  // True when memory for the text ran out, which ended the entries.
  bool Out_Of_Memory() const { return out_of_memory_; }

 private:
  enum class Scan {
    kComplete,
    kPassedOver,
    kIncomplete,
    kIncompleteAtReadError,  // a read error may have cut off more of the record
    kNeedMoreText,
    kRanOut,
  };
  // A number read so far: white space, then an optional sign, then digits.
  struct NumberScan {
    enum class Phase : std::uint8_t { kWhiteSpace, kSignRead, kDigits };
    Phase phase = Phase::kWhiteSpace;
    bool negative = false;
    std::int32_t magnitude = 0;  // capped just past the 16-bit range
    std::size_t start = 0;       // where its sign or first digit stands, from the record's start
    std::int32_t Value() const { return negative ? -magnitude : magnitude; }
  };
  // How far the scan of the record at the reading position has got, kept while more text is read
  // for it, so that a record that arrives in many small pieces is still scanned only once.
  struct RecordScan {
    enum class Step : std::uint8_t { kOccasion, kMonth, kDay };
    Step step = Step::kOccasion;
    std::size_t scanned = 0;    // bytes from the record's start
    std::size_t separator = 0;  // where the occasion's ";" stands
    std::size_t month_end = 0;  // where the ";" after the month stands
    NumberScan month;
    NumberScan day;
  };

  static void Go_On_Reading_Number(const char* record, const char* end, std::size_t& at,
                                   NumberScan& number);
  std::size_t Read_Usual_Records(std::span<Entry> room);
  std::optional<Entry> Read_Other_Entry();
  Scan Scan_Record(Entry& entry);
  bool Skip_White_Space();
  bool Read_More_Text();
  bool Resize_Buffer(std::size_t capacity);
  void Mark_End();
  void Finish(bool failed);

  std::uint64_t Line_At(const char* text) const;
  Scan Tell_Incomplete(const char* where, std::string_view what, bool show);
  void Quote_Line_Up_To(platform::Message& message, const char* end) const;
  void Tell_Text_Ending_Inside_A_Record();
  void Tell_Passed_Over(const char* record, const NumberScan& number, std::size_t number_end,
                        std::string_view what, std::string_view rule);
  void Tell_Record_Too_Large();
  void Tell_Read_Error();

  platform::TextInput input_;
  platform::Diagnostics& diagnostics_;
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
  // The line of the buffer's first byte: lines are counted only as text leaves the buffer, and
  // where something is told.
  std::uint64_t first_line_ = 1;
  RecordScan scan_;
  std::uint64_t passed_over_ = 0;
  bool white_space_pending_ = false;
  bool finished_ = false;
  bool failed_ = false;
  bool out_of_memory_ = false;
};

}  // namespace ostrevan::reminder_file
