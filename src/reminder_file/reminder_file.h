// The reminder file "dates": records of an occasion, a month and a day, read one at a time in
// file order, as the pattern "%[^;];%d;%d\n" reads them with one character of look-ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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

  // Text held in memory is followed by this many bytes that the reader may overwrite.
  static constexpr std::size_t kRoomAfterText = 68;

  // The buffer grows past `initial_buffer_size` as far as one record needs.
  explicit ReminderFile(platform::ByteSource& source,
                        std::size_t initial_buffer_size = kDefaultBufferSize);
  // Reads `text` where it lies, as all the text there is, ended by a read error when
  // `read_failed`; kRoomAfterText bytes of room must follow it.
  ReminderFile(char* text, std::size_t size, bool read_failed);

  // The next entry, or none at the end of the entries.
  std::optional<Entry> Read_Next_Entry();
  // True when a read error, not the data, ended the entries.
  bool Failed() const { return ended_by_read_error_; }

  // How the entries ended, once Read_Next_Entry has found no more.
  enum class Ending {
    kEndOfText,         // the text ended between records
    kCutOff,            // the text ended part way through a record, which more text might finish
    kIncompleteRecord,  // a record that no more text could finish
  };
  Ending How_Entries_Ended() const { return ending_; }
  // With kCutOff, the length of the record that the text cut off: the bytes left unread.
  std::size_t Unread_Length() const { return end_ - position_; }

 private:
  enum class Scan {
    kComplete,
    kOutOfRange,
    kIncomplete,
    kIncompleteAtReadError,  // a read error may have cut off more of the record
    kNeedMoreText,
    kRanOut,
  };

  bool Read_Usual_Record(Entry& entry);
  std::optional<Entry> Read_Other_Entry();
  Scan Scan_Record(Entry& entry);
  bool Skip_White_Space();
  void Read_More_Text();
  void Mark_End();

  // None for text held in memory.
  std::optional<platform::TextInput> input_;
  bool text_ended_ = false;
  bool text_failed_ = false;
  // The text read and not yet used, at [position_, end_). The bytes after it are NUL, so that
  // scanning loops stop at the end without counting, and look-ahead past it reads no garbage.
  char* buffer_;
  std::unique_ptr<char[]> owned_buffer_;  // unless the text is held in memory
  std::size_t capacity_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool white_space_pending_ = false;
  bool finished_ = false;
  bool ended_by_read_error_ = false;
  Ending ending_ = Ending::kEndOfText;
};

}  // namespace ostrevan::reminder_file
