// The grammar of a record of the reminder file, "%[^;];%d;%d\n", read rule by rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reminder_file/fault.h"
#include "reminder_file/padded_text.h"

namespace ostrevan::reminder_file {

inline constexpr char kSeparator = ';';

// Space, and tab to carriage return.
inline bool Is_White_Space(char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}

// Past the run of white space at `text`; the sentinels after the text stop it at the text's end.
inline const char* Past_White_Space(const char* text) {
  while (Is_White_Space(*text)) ++text;
  return text;
}

struct Entry {
  PaddedText occasion;  // every byte up to the ";", line ends included
  std::int16_t month;   // 1 to 12
  std::int16_t day;
};

// The digit's value; 10 or more for any other byte.
inline unsigned Digit_Value(char c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
}

// A number read so far: white space, then an optional sign, then digits.
struct NumberScan {
  enum class Phase : std::uint8_t { kWhiteSpace, kSignRead, kDigits };
  Phase phase = Phase::kWhiteSpace;
  bool negative = false;
  std::int32_t magnitude = 0;  // capped just past the 16-bit range
  std::size_t start = 0;       // where its sign or first digit stands, from the record's start
  std::int32_t Value() const { return negative ? -magnitude : magnitude; }
};

// Kept while more text is read, so that a record that arrives in many pieces is scanned once.
struct RecordScan {
  // Of a record that ends the entries, why; the faults of a whole record are the reader's.
  FaultKind fault = FaultKind::kEndsInsideRecord;
  enum class Step : std::uint8_t { kOccasion, kMonth, kDay };
  Step step = Step::kOccasion;
  std::size_t scanned = 0;    // bytes from the record's start
  std::size_t separator = 0;  // where the occasion's ";" stands
  std::size_t month_end = 0;  // where the ";" after the month stands
  NumberScan month;
  NumberScan day;
};

enum class ScanOutcome : std::uint8_t {
  kComplete,      // up to the day's last digit, at `scanned`
  kNeedMoreText,  // the text read so far ends inside the record
  kFault,         // a fault that ends the entries, `fault`, lies at `scanned`
};

// Reads on from where `scan` stopped over the record at the start of `text`; `examined` counts
// the bytes looked at.
ScanOutcome Scan_Record(const PaddedText& text, bool text_ended, RecordScan& scan,
                        std::uint64_t& examined);

}  // namespace ostrevan::reminder_file
