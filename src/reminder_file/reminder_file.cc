// The record reader: the occasion up to ";", two signed decimal numbers, then white space.
#include "reminder_file/reminder_file.h"

#include <cstring>
#include <limits>

namespace ostrevan::reminder_file {

namespace {

constexpr std::size_t kInitialBufferSize = 128 * 1024;
constexpr char kSeparator = ';';
// Any magnitude past this one is out of the 16-bit range; counting stops there.
constexpr std::int32_t kMagnitudeCap = -std::int32_t{std::numeric_limits<std::int16_t>::min()} + 1;

bool Is_White_Space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool Is_Digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

ReminderFile::ReminderFile(platform::ByteSource& source)
    : text_(source), buffer_(new char[kInitialBufferSize]), capacity_(kInitialBufferSize) {}

std::optional<Entry> ReminderFile::Read_Next_Entry() {
  while (!finished_) {
    // The white space that closes a record is only skipped once the next one is asked for,
    // since reading it may need more text.
    if (white_space_pending_ && !Skip_White_Space()) continue;
    Entry entry;
    switch (Scan_Record(entry)) {
      case Scan::kComplete:
        return entry;
      case Scan::kOutOfRange:
        break;
      case Scan::kIncomplete:
        finished_ = true;
        break;
      case Scan::kNeedMoreText:
        Read_More_Text();
        break;
    }
  }
  return std::nullopt;
}

bool ReminderFile::Skip_White_Space() {
  const char* const data = buffer_.get();
  while (position_ < end_ && Is_White_Space(data[position_])) ++position_;
  if (position_ == end_ && !text_.Ended()) {
    Read_More_Text();
    return false;
  }
  white_space_pending_ = false;
  return true;
}

ReminderFile::Scan ReminderFile::Scan_Record(Entry& entry) {
  const char* const record = buffer_.get() + position_;
  const char* const end = buffer_.get() + end_;
  const bool more_text = !text_.Ended();

  const auto* separator = static_cast<const char*>(std::memchr(record, kSeparator, end - record));
  if (separator == nullptr) return more_text ? Scan::kNeedMoreText : Scan::kIncomplete;
  if (separator == record) return Scan::kIncomplete;

  const char* cursor = separator + 1;
  Number month;
  if (const Scan scan = Scan_Number(cursor, month); scan != Scan::kComplete) return scan;
  if (cursor == end || *cursor != kSeparator) return Scan::kIncomplete;
  ++cursor;
  Number day;
  if (const Scan scan = Scan_Number(cursor, day); scan != Scan::kComplete) return scan;

  position_ = cursor - buffer_.get();
  white_space_pending_ = true;
  if (!month.fits || !day.fits) return Scan::kOutOfRange;
  entry.occasion = std::string_view(record, separator - record);
  entry.month = static_cast<std::int16_t>(month.value);
  entry.day = static_cast<std::int16_t>(day.value);
  return Scan::kComplete;
}

// White space, an optional sign, then digits up to the first non-digit, which is left unread.
ReminderFile::Scan ReminderFile::Scan_Number(const char*& cursor, Number& number) const {
  const char* const end = buffer_.get() + end_;
  const Scan ran_out = text_.Ended() ? Scan::kIncomplete : Scan::kNeedMoreText;
  const char* c = cursor;
  while (c != end && Is_White_Space(*c)) ++c;
  if (c == end) return ran_out;
  const bool negative = *c == '-';
  if (*c == '-' || *c == '+') ++c;
  if (c == end) return ran_out;
  if (!Is_Digit(*c)) return Scan::kIncomplete;
  std::int32_t magnitude = 0;
  for (; c != end && Is_Digit(*c); ++c) {
    magnitude = magnitude * 10 + (*c - '0');
    if (magnitude > kMagnitudeCap) magnitude = kMagnitudeCap;
  }
  // Digits up to the end of the buffer may go on in the text still to come, or in the text a
  // read error kept back.
  if (c == end && !text_.Ended()) return Scan::kNeedMoreText;
  if (c == end && text_.Failed()) return Scan::kIncomplete;
  number.value = negative ? -magnitude : magnitude;
  number.fits = number.value >= std::numeric_limits<std::int16_t>::min() &&
                number.value <= std::numeric_limits<std::int16_t>::max();
  cursor = c;
  return Scan::kComplete;
}

// Keeps the unread part of the buffer, moved to its front, and appends more text, growing the
// buffer when a single record fills it.
void ReminderFile::Read_More_Text() {
  char* const data = buffer_.get();
  const std::size_t kept = end_ - position_;
  std::memmove(data, data + position_, kept);
  position_ = 0;
  end_ = kept;
  if (end_ == capacity_) {
    const std::size_t grown_capacity = capacity_ * 2;
    std::unique_ptr<char[]> grown(new char[grown_capacity]);
    std::memcpy(grown.get(), data, end_);
    buffer_ = std::move(grown);
    capacity_ = grown_capacity;
  }
  end_ += text_.Read(buffer_.get() + end_, capacity_ - end_);
}

}  // namespace ostrevan::reminder_file
