// The rule-by-rule reading of a record: the occasion up to ";", two signed decimal numbers.
#include "reminder_file/record_grammar.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ostrevan::reminder_file {

namespace {

// Any magnitude past this one is out of the 16-bit range; counting stops there, so that no run of
// digits can overflow.
constexpr std::int32_t kMagnitudeCap = -std::int32_t{std::numeric_limits<std::int16_t>::min()} + 1;

// Goes on reading a number from `at` in `record`, whose text stops at `end`: white space, an
// optional sign, then digits, up to the first byte that is none of these, which is left unread.
// The text past `end` is sentinels, which stop each loop.
void Go_On_Reading_Number(const char* record, const char* end, std::size_t& at,
                          NumberScan& number) {
  using Phase = NumberScan::Phase;
  const char* c = record + at;
  if (number.phase == Phase::kWhiteSpace) {
    c = Past_White_Space(c);
    if (c != end) {
      number.start = c - record;
      number.phase = Phase::kSignRead;
      if (*c == '-' || *c == '+') number.negative = *c++ == '-';
    }
  }
  if (number.phase == Phase::kSignRead && c != end && Digit_Value(*c) <= 9) {
    number.phase = Phase::kDigits;
  }
  if (number.phase == Phase::kDigits) {
    for (unsigned digit; (digit = Digit_Value(*c)) <= 9; ++c) {
      number.magnitude =
          std::min(number.magnitude * 10 + static_cast<std::int32_t>(digit), kMagnitudeCap);
    }
  }
  at = c - record;
}

}  // namespace

ScanOutcome Scan_Record(const PaddedText& text, bool text_ended, RecordScan& scan,
                        std::uint64_t& examined) {
  using Step = RecordScan::Step;
  using Phase = NumberScan::Phase;
  const char* const record = text.data();
  const char* const end = record + text.size();
  const std::size_t scanned_before = scan.scanned;
  const auto outcome = [&](ScanOutcome result) {
    examined += scan.scanned - scanned_before;
    return result;
  };
  const auto fault = [&](FaultKind kind) {
    scan.fault = kind;
    return outcome(ScanOutcome::kFault);
  };
  const auto ran_out = [&] {
    return text_ended ? fault(FaultKind::kEndsInsideRecord) : outcome(ScanOutcome::kNeedMoreText);
  };

  if (scan.step == Step::kOccasion) {
    const char* const from = record + scan.scanned;
    const auto* separator = static_cast<const char*>(std::memchr(from, kSeparator, end - from));
    if (separator == nullptr) {
      scan.scanned = end - record;
      return ran_out();
    }
    if (separator == record) return fault(FaultKind::kEmptyOccasion);
    scan.separator = separator - record;
    scan.scanned = scan.separator + 1;
    scan.step = Step::kMonth;
  }
  if (scan.step == Step::kMonth) {
    Go_On_Reading_Number(record, end, scan.scanned, scan.month);
    if (record + scan.scanned == end) return ran_out();
    if (scan.month.phase != Phase::kDigits) return fault(FaultKind::kMonthWithoutDigits);
    if (record[scan.scanned] != kSeparator) return fault(FaultKind::kNoSeparatorAfterMonth);
    scan.month_end = scan.scanned++;
    scan.step = Step::kDay;
  }
  Go_On_Reading_Number(record, end, scan.scanned, scan.day);
  const bool at_end = record + scan.scanned == end;
  const bool day_has_digits = scan.day.phase == Phase::kDigits;
  if (at_end && !day_has_digits) return ran_out();
  // More digits of the day may yet come.
  if (at_end && !text_ended) return outcome(ScanOutcome::kNeedMoreText);
  if (!day_has_digits) return fault(FaultKind::kDayWithoutDigits);
  return outcome(ScanOutcome::kComplete);
}

}  // namespace ostrevan::reminder_file
