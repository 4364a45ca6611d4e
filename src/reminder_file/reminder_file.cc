// The record reader: the occasion up to ";", two signed decimal numbers, then white space.
#include "reminder_file/reminder_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ostrevan::reminder_file {

namespace {

constexpr char kSeparator = ';';
constexpr char kLineFeed = '\n';
constexpr char kSentinel = '\0';  // neither white space, nor a sign, nor a digit
// Bytes past the end that the rule-by-rule reader may look at: the sentinel first.
constexpr std::size_t kSentinelBytes = 2;
// Room before the text, for a look back from a line feed near its start, and after it, for the
// sentinel and the occasions' readable bytes.
constexpr std::size_t kFrontPadding = 16;
constexpr std::size_t kBackPadding = std::max(kSentinelBytes, kReadableFromOccasion);

bool Is_White_Space(char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}
// The digit's value; 10 or more for any other byte.
int Digit_Value(char c) {
  return static_cast<unsigned char>(c - '0');
}

struct Number {
  std::int32_t value;
  bool fits;  // in 16 bits
};

// Any magnitude past this one is out of the 16-bit range; counting stops there, so that no run of
// digits can overflow.
constexpr std::int32_t kMagnitudeCap = -std::int32_t{std::numeric_limits<std::int16_t>::min()} + 1;

// Reads white space, an optional sign, then digits up to the first non-digit, which is left
// unread; false when no digit came. Stops at the sentinel too: the caller tells by `cursor`
// whether the buffer ran out.
bool Scan_Number(const char*& cursor, Number& number) {
  const char* c = cursor;
  while (Is_White_Space(*c)) ++c;
  const bool negative = *c == '-';
  if (*c == '-' || *c == '+') ++c;
  cursor = c;
  int digit = Digit_Value(*c);
  if (digit > 9) return false;
  std::int32_t magnitude = 0;
  do {
    magnitude = magnitude * 10 + digit;
    if (magnitude > kMagnitudeCap) magnitude = kMagnitudeCap;
    digit = Digit_Value(*++c);
  } while (digit <= 9);
  cursor = c;
  number.value = negative ? -magnitude : magnitude;
  number.fits = number.value >= std::numeric_limits<std::int16_t>::min() &&
                number.value <= std::numeric_limits<std::int16_t>::max();
  return true;
}

// The usual record is one line: an occasion without ";", a month and a day of one or two digits
// each, and a line feed, with the next record starting right after it. Such records are found
// line by line, from masks of where the line feeds and separators of a block stand, and each
// line is checked only by the few bytes before its line feed, so that one record's reading does
// not wait on the one before.

constexpr std::size_t kBlockSize = 64;

// How many bits are set. Without the processor's own instruction, which not every x86-64 has,
// std::popcount becomes a library call; a few shifts and one multiply are much faster than that.
int Count_Bits(std::uint64_t bits) {
#if defined(__x86_64__) && !defined(__POPCNT__)
  bits -= (bits >> 1) & 0x5555'5555'5555'5555;
  bits = (bits & 0x3333'3333'3333'3333) + ((bits >> 2) & 0x3333'3333'3333'3333);
  bits = (bits + (bits >> 4)) & 0x0F0F'0F0F'0F0F'0F0F;
  return static_cast<int>((bits * 0x0101'0101'0101'0101) >> 56);
#else
  return std::popcount(bits);
#endif
}

struct BlockMasks {
  std::uint64_t line_feeds;  // bit i: bytes[i] is a line feed
  std::uint64_t separators;  // bit i: bytes[i] is a ";"
};

// The masks of bytes[0, 64).
BlockMasks Find_Line_Feeds_And_Separators(const char* bytes) {
  BlockMasks masks{0, 0};
#if defined(__SSE2__)
  const __m128i line_feed = _mm_set1_epi8(kLineFeed), separator = _mm_set1_epi8(kSeparator);
  for (std::size_t i = 0; i < kBlockSize; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const auto bits = [](__m128i matched) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(matched)));
    };
    masks.line_feeds |= bits(_mm_cmpeq_epi8(chunk, line_feed)) << i;
    masks.separators |= bits(_mm_cmpeq_epi8(chunk, separator)) << i;
  }
#else
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    masks.line_feeds |= std::uint64_t{bytes[i] == kLineFeed} << i;
    masks.separators |= std::uint64_t{bytes[i] == kSeparator} << i;
  }
#endif
  return masks;
}

// The last bytes of a line, before its line feed: bit j of each mask tells of the byte
// kTailLength - j places before it, so that the highest bit is the nearest byte.
constexpr int kTailLength = 6;
struct TailMasks {
  unsigned separators;
  unsigned digits;
};

TailMasks Classify_Line_Tail(const char* line_feed) {
#if defined(__SSE2__)
  const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line_feed - 8));
  const auto bits = [](__m128i matched) {
    return (static_cast<unsigned>(_mm_movemask_epi8(matched)) >> (8 - kTailLength)) &
           ((1u << kTailLength) - 1);
  };
  const __m128i digits = _mm_and_si128(_mm_cmpgt_epi8(tail, _mm_set1_epi8('0' - 1)),
                                       _mm_cmplt_epi8(tail, _mm_set1_epi8('9' + 1)));
  return {bits(_mm_cmpeq_epi8(tail, _mm_set1_epi8(kSeparator))), bits(digits)};
#else
  TailMasks masks{0, 0};
  for (int j = 0; j < kTailLength; ++j) {
    const char c = line_feed[j - kTailLength];
    masks.separators |= unsigned{c == kSeparator} << j;
    masks.digits |= unsigned{Digit_Value(c) <= 9} << j;
  }
  return masks;
#endif
}

// What a line's tail says of the record, for a tail that ends in one of ";M;D", ";M;DD", ";MM;D"
// and ";MM;DD": where its digits and separators stand, and how the digits make the numbers.
struct TailShape {
  // The tail bytes that must be digits. A tail of no such form asks for a seventh byte, which no
  // tail has.
  std::uint8_t digit_bits = 1 << kTailLength;
  // The tail bytes that are the two separators.
  std::uint8_t separator_bits = 0;
  // Places before the line feed: of the month's last digit, and of the month's separator, where
  // the occasion ends.
  std::uint8_t month_last = 1;
  std::uint8_t occasion_end = 1;
  // What the digit before the last counts for: 10, or 0 when there is none.
  std::uint8_t month_tens = 0;
  std::uint8_t day_tens = 0;
};

constexpr unsigned Tail_Bit(unsigned places_before_line_feed) {
  return 1u << (kTailLength - places_before_line_feed);
}

// Indexed by a tail's separator mask.
constexpr std::array<TailShape, 1 << kTailLength> kTailShapes = [] {
  std::array<TailShape, 1 << kTailLength> shapes;
  shapes.fill(TailShape{});
  for (unsigned month_digits = 1; month_digits <= 2; ++month_digits) {
    for (unsigned day_digits = 1; day_digits <= 2; ++day_digits) {
      const unsigned month_separator = day_digits + month_digits + 2;
      const unsigned separators = Tail_Bit(day_digits + 1) | Tail_Bit(month_separator);
      // From the month's separator on; what lies before it belongs to the occasion.
      const unsigned looked_at = ((1u << kTailLength) - 1) & ~(Tail_Bit(month_separator) - 1);
      const TailShape shape{static_cast<std::uint8_t>(looked_at & ~separators),
                            static_cast<std::uint8_t>(separators),
                            static_cast<std::uint8_t>(day_digits + 2),
                            static_cast<std::uint8_t>(month_separator),
                            static_cast<std::uint8_t>(month_digits == 2 ? 10 : 0),
                            static_cast<std::uint8_t>(day_digits == 2 ? 10 : 0)};
      for (unsigned tail = 0; tail < shapes.size(); ++tail) {
        if ((tail & looked_at) == separators) shapes[tail] = shape;
      }
    }
  }
  return shapes;
}();

// The number of up to two digits that ends at `last`, as `tens` tells.
int Short_Number(const char* last, int tens) {
  return Digit_Value(last[0]) + tens * Digit_Value(last[-1]);
}

}  // namespace

ReminderFile::ReminderFile(platform::ByteSource& source, std::size_t initial_buffer_size)
    : text_(source),
      storage_(new char[kFrontPadding + initial_buffer_size + kBackPadding]()),
      data_(storage_.get() + kFrontPadding),
      capacity_(initial_buffer_size),
      entries_(new Entry[kRunLength]) {
  Mark_End();
}

// Reads the next run of entries: as many usual records as come, each other record rule by rule.
// False at the end of the entries.
bool ReminderFile::Read_More_Entries() {
  next_entry_ = entry_count_ = 0;
  while (!finished_ && entry_count_ < kRunLength) {
    bool need_more_text = false;
    if (white_space_pending_) {
      need_more_text = !Skip_White_Space();
    } else {
      entry_count_ += Read_Usual_Records(&entries_[entry_count_], kRunLength - entry_count_);
      if (entry_count_ == kRunLength) break;
      Entry entry;
      switch (Scan_Record(entry)) {
        case Scan::kComplete:
          entries_[entry_count_++] = entry;
          break;
        case Scan::kOutOfRange:
          break;
        case Scan::kIncomplete:
          finished_ = true;
          break;
        case Scan::kNeedMoreText:
          need_more_text = true;
          break;
      }
    }
    if (need_more_text) {
      // Reading more moves the text, and the occasions of the run point into it.
      if (entry_count_ > 0) break;
      Read_More_Text();
    }
  }
  return entry_count_ > 0;
}

// Goes on with the white space that closed the last record where the buffer cut it off; false
// when the buffer runs out first and more text may come.
bool ReminderFile::Skip_White_Space() {
  while (Is_White_Space(data_[position_])) ++position_;
  if (position_ == end_ && !text_.Ended()) return false;
  white_space_pending_ = false;
  return true;
}

// Reads usual records from position_ on into `entries`, at most `room` of them, and stops before
// the first record of any other form, which Scan_Record then reads. Returns how many it read.
std::size_t ReminderFile::Read_Usual_Records(Entry* entries, std::size_t room) {
  const char* const data = data_;
  std::size_t count = 0;
  std::size_t record = position_;
  // Separators of the record in the blocks before the current one. Of those in the current block,
  // each record clears its own, so that the next finds only those of its line.
  int separators_before_block = 0;
  // The byte after a line feed must be text already read, to tell whether white space follows.
  for (std::size_t block = position_; block + kBlockSize < end_; block += kBlockSize) {
    const BlockMasks masks = Find_Line_Feeds_And_Separators(data + block);
    std::uint64_t separators = masks.separators;
    for (std::uint64_t line_feeds = masks.line_feeds; line_feeds != 0;
         line_feeds &= line_feeds - 1) {
      const int at = std::countr_zero(line_feeds);
      const std::uint64_t before_line_feed = (std::uint64_t{1} << at) - 1;
      const std::uint64_t line_separators = separators & before_line_feed;
      separators &= ~before_line_feed;

      const char* const line_feed = data + block + at;
      const TailMasks tail = Classify_Line_Tail(line_feed);
      const TailShape& shape = kTailShapes[tail.separators];
      bool usual;
      if (at >= kTailLength) [[likely]] {
        // The tail lies in this block: its two separators must be all the line has.
        usual = separators_before_block == 0 &&
                line_separators == std::uint64_t{shape.separator_bits} << (at - kTailLength);
      } else {
        usual = separators_before_block + Count_Bits(line_separators) == 2;
      }
      const std::size_t line_length = block + at - record;
      usual &= ((tail.digits & shape.digit_bits) == shape.digit_bits) &
               (line_length > shape.occasion_end) & !Is_White_Space(line_feed[1]);
      if (!usual) {
        position_ = record;
        return count;
      }
      entries[count++] = {
          std::string_view(data + record, line_length - shape.occasion_end),
          static_cast<std::int16_t>(Short_Number(line_feed - shape.month_last, shape.month_tens)),
          static_cast<std::int16_t>(Short_Number(line_feed - 1, shape.day_tens))};
      record = block + at + 1;
      separators_before_block = 0;
      if (count == room) {
        position_ = record;
        return count;
      }
    }
    // Left are the separators of the record that goes on into the next block.
    if (separators != 0) separators_before_block += Count_Bits(separators);
  }
  position_ = record;
  return count;
}

ReminderFile::Scan ReminderFile::Scan_Record(Entry& entry) {
  const char* const record = data_ + position_;
  const char* const end = data_ + end_;
  const bool more_text = !text_.Ended();
  const Scan ran_out = more_text ? Scan::kNeedMoreText : Scan::kIncomplete;

  const auto* separator = static_cast<const char*>(std::memchr(record, kSeparator, end - record));
  if (separator == nullptr) return ran_out;
  if (separator == record) return Scan::kIncomplete;

  const char* cursor = separator + 1;
  Number month, day;
  const bool month_has_digits = Scan_Number(cursor, month);
  if (cursor == end) return ran_out;
  if (!month_has_digits || *cursor != kSeparator) return Scan::kIncomplete;
  ++cursor;
  const bool day_has_digits = Scan_Number(cursor, day);
  if (cursor == end && more_text) return Scan::kNeedMoreText;
  // The data may end right after the day, but a read error there may have cut off more digits.
  if (!day_has_digits || (cursor == end && text_.Failed())) return Scan::kIncomplete;

  while (Is_White_Space(*cursor)) ++cursor;
  position_ = cursor - data_;
  white_space_pending_ = cursor == end;
  if (!month.fits || !day.fits) return Scan::kOutOfRange;
  entry.occasion = std::string_view(record, separator - record);
  entry.month = static_cast<std::int16_t>(month.value);
  entry.day = static_cast<std::int16_t>(day.value);
  return Scan::kComplete;
}

// Keeps the unread part of the buffer, moved to its front, and fills the rest with more text,
// growing the buffer when a single record fills it.
void ReminderFile::Read_More_Text() {
  const std::size_t kept = end_ - position_;
  std::memmove(data_, data_ + position_, kept);
  position_ = 0;
  end_ = kept;
  if (end_ == capacity_) {
    const std::size_t grown_capacity = capacity_ * 2;
    std::unique_ptr<char[]> grown(new char[kFrontPadding + grown_capacity + kBackPadding]());
    std::memcpy(grown.get() + kFrontPadding, data_, end_);
    storage_ = std::move(grown);
    data_ = storage_.get() + kFrontPadding;
    capacity_ = grown_capacity;
  }
  // A record is scanned again from its start after every read, so the buffer is filled whole
  // however little each read of the source brings.
  while (end_ < capacity_ && !text_.Ended()) {
    end_ += text_.Read(data_ + end_, capacity_ - end_);
  }
  Mark_End();
}

void ReminderFile::Mark_End() {
  std::fill_n(data_ + end_, kSentinelBytes, kSentinel);
}

}  // namespace ostrevan::reminder_file
