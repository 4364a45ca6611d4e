// Each month and day's rules, written out as lines when a record of that date is first met.
#include "ics/event_days.h"

#include <cstdlib>

#include "calendar/calendar.h"
#include "ics/content_lines.h"
#include "ics/page_days.h"
#include "ics/year_rules.h"

namespace ostrevan::ics {

namespace {

// A day that counts on further than this from its month's start is never listed: the page's
// day numbers reach 380 at most, and no month starts after day 335.
constexpr int kFurthestDay = 511;
constexpr int kDaysKept = 2 * (kFurthestDay + 1);

constexpr std::string_view kStart = "DTSTART;VALUE=DATE:";
constexpr std::string_view kYearly = "RRULE:FREQ=YEARLY";
constexpr std::string_view kInterval = ";INTERVAL=";
constexpr std::string_view kUntil = ";UNTIL=";
constexpr std::size_t kDateDigits = 8;
static_assert(kLastYear <= 9999 && kMostRules < 256);
static_assert(kStart.size() + kDateDigits + kYearly.size() + kInterval.size() + 1 + kUntil.size() +
                  kDateDigits + 2 * ContentLines::kLineEnd.size() <=
              DateLines::kMost);

char* Put_Date(char* at, int year, int month, int day) {
  at = Put_Digits(at, year, 4);
  at = Put_Digits(at, month, 2);
  return Put_Digits(at, day, 2);
}

DateLines Lines_Of(const YearRule& rule) {
  DateLines lines{};
  char* at = Put_Text(lines.text, kStart);
  at = Put_Text(Put_Date(at, rule.first_year, rule.month, rule.day), ContentLines::kLineEnd);
  if (rule.last_year != rule.first_year) {
    at = Put_Text(at, kYearly);
    // An interval of one digit, 1 or 4.
    if (rule.interval != 1) at = Put_Digits(Put_Text(at, kInterval), rule.interval, 1);
    at = Put_Date(Put_Text(at, kUntil), rule.last_year, rule.month, rule.day);
    at = Put_Text(at, ContentLines::kLineEnd);
  }
  lines.size = static_cast<std::uint8_t>(at - lines.text);
  return lines;
}

}  // namespace

EventDays::EventDays()
    : slots_(static_cast<Slot*>(std::calloc(calendar::kMonthsInYear * kDaysKept, sizeof(Slot)))) {}

EventDays::~EventDays() {
  std::free(slots_);
  std::free(lines_);
}

std::optional<std::span<const DateLines>> EventDays::Of(std::int16_t month, std::int16_t day) {
  if (!calendar::Is_Month(month) || day < -kFurthestDay - 1 || day > kFurthestDay) {
    return std::span<const DateLines>();
  }
  Slot& slot = slots_[(month - 1) * kDaysKept + day + kFurthestDay + 1];
  if (!slot.known) {
    const YearRules rules = Year_Rules(Find_Page_Days(month, day));
    if (used_ + rules.count > capacity_) {
      const std::uint32_t capacity = 2 * capacity_ + kMostRules;
      void* const grown = std::realloc(lines_, capacity * sizeof(DateLines));
      if (grown == nullptr) return std::nullopt;
      lines_ = static_cast<DateLines*>(grown);
      capacity_ = capacity;
    }
    slot = {used_, static_cast<std::uint8_t>(rules.count), true};
    for (int i = 0; i < rules.count; ++i) lines_[used_++] = Lines_Of(rules.rules[i]);
  }
  return std::span<const DateLines>(lines_ + slot.first, slot.count);
}

}  // namespace ostrevan::ics
