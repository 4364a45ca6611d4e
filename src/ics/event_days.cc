// A record's days found by asking the page's arithmetic, day by day, over a leap year and a common
// one; then the years of each day as a set, split into runs of every year or of every fourth.
#include "ics/event_days.h"

#include <bitset>
#include <chrono>
#include <cstdlib>

#include "calendar/calendar.h"
#include "ics/content_lines.h"

namespace ostrevan::ics {

namespace {

using namespace std::chrono;

// The calendar holds the days of these years, both included: from the first year that every
// calendar program takes a date of, to a last one that each of them expands a rule to. khal stops
// a rule without an end in 2037, so every rule ends.
constexpr int kFirstYear = 1971;
constexpr int kLastYear = 2199;
constexpr int kYears = kLastYear - kFirstYear + 1;
using YearSet = std::bitset<kYears>;

// Two years the page counts as leap and as common alike, whatever its rule for centuries.
constexpr int kLeapYear = 2000;
constexpr int kCommonYear = 2001;

// A day that counts on further than this from its month's start is never listed: the page's
// day numbers reach 380 at most, and no month starts after day 335.
constexpr int kFurthestDay = 511;
constexpr int kDaysKept = 2 * (kFurthestDay + 1);
// Enough for the events of every record.
constexpr std::uint8_t kMostEvents = 16;

// The years of the calendar of a kind, leap or common, or those after a year of that kind, where
// the page of late December counts a day on into January.
YearSet Years_Of(bool leap, bool after) {
  YearSet years;
  for (int year = kFirstYear; year <= kLastYear; ++year) {
    years[year - kFirstYear] = calendar::Is_Leap_Year(year - after) == leap;
  }
  return years;
}

// The dates of one record's days, each with the years it falls in: two for each kind of year.
struct PageDays {
  static constexpr int kMost = 4;
  struct Date {
    month_day date;
    YearSet years;
  } dates[kMost];
  int count = 0;
};

// The page of every day of `year`, for the one record.
void Add_Days_Of_Year(std::int16_t month, std::int16_t day, int year, PageDays& found) {
  const bool leap = calendar::Is_Leap_Year(year);
  const YearSet of_year = Years_Of(leap, false), after_year = Years_Of(leap, true);
  const sys_days first = sys_days(std::chrono::year(year) / January / 1);
  const sys_days end = sys_days(std::chrono::year(year + 1) / January / 1);
  for (sys_days today = first; today < end; today += days(1)) {
    const year_month_day date(today);
    const int today_number =
        calendar::Today_Day_In_Year(static_cast<std::int16_t>(unsigned(date.month())),
                                    static_cast<std::int16_t>(unsigned(date.day())), year);
    const std::optional<int> number = calendar::Entry_Day_In_Year(month, day, today_number, year);
    if (!number) return;
    const int gap = *number - today_number;
    if (!calendar::Is_Within_Window(gap, calendar::kStartWarn)) continue;
    const year_month_day listed(today + days(gap));
    const month_day date_listed = listed.month() / listed.day();
    int i = 0;
    while (i < found.count && found.dates[i].date != date_listed) ++i;
    if (i == PageDays::kMost) continue;
    if (i == found.count) found.dates[found.count++] = {date_listed, {}};
    found.dates[i].years |= int(listed.year()) == year ? of_year : after_year;
  }
}

constexpr std::string_view kStart = "DTSTART;VALUE=DATE:";
constexpr std::string_view kYearly = "RRULE:FREQ=YEARLY";
constexpr std::string_view kInterval = ";INTERVAL=";
constexpr std::string_view kUntil = ";UNTIL=";
static_assert(kLastYear <= 9999 && kStart.size() + 8 + kYearly.size() + kInterval.size() + 1 +
                                           kUntil.size() + 8 + 2 * ContentLines::kLineEnd.size() <=
                                       DateLines::kMost);

// A yearly event from `first_year` to `last_year`, every `interval` years, 1 or 4; a single event
// where the two years are the same.
DateLines Lines_Of(month_day date, int first_year, int interval, int last_year) {
  const unsigned month = unsigned(date.month()), day = unsigned(date.day());
  DateLines lines{};
  char* at = Put_Text(Put_Date(Put_Text(lines.text, kStart), first_year, month, day),
                      ContentLines::kLineEnd);
  if (last_year != first_year) {
    at = Put_Text(at, kYearly);
    if (interval != 1) at = Put_Digits(Put_Text(at, kInterval), interval, 1);
    at = Put_Date(Put_Text(at, kUntil), last_year, month, day);
    at = Put_Text(at, ContentLines::kLineEnd);
  }
  lines.size = static_cast<std::uint8_t>(at - lines.text);
  return lines;
}

// Each event's lines, for the days of one record: for each date, one rule of every year; else,
// for each remainder by 4, each run of years four apart. Written at `made`, kMostEvents at most.
std::uint8_t Write_Events(const PageDays& days, DateLines* made) {
  std::uint8_t count = 0;
  const auto add = [&](const PageDays::Date& date, int first, int interval, int last) {
    if (count < kMostEvents) made[count++] = Lines_Of(date.date, first, interval, last);
  };
  for (const PageDays::Date& date : std::span(days.dates, days.count)) {
    if (date.years.all()) {
      add(date, kFirstYear, 1, kLastYear);
      continue;
    }
    for (int start = 0; start < 4; ++start) {
      for (int at = start; at < kYears; at += 4) {
        if (!date.years[at]) continue;
        int last = at;
        while (last + 4 < kYears && date.years[last + 4]) last += 4;
        add(date, kFirstYear + at, 4, kFirstYear + last);
        at = last;
      }
    }
  }
  return count;
}

// The lines of each month and day met so far, in a store that grows as they are met.
struct Known {
  std::uint32_t first;
  std::uint8_t count;
  bool known;
} known[calendar::kMonthsInYear][kDaysKept];
DateLines* lines;
std::uint32_t lines_used, lines_room;

}  // namespace

std::optional<std::span<const DateLines>> Event_Days(std::int16_t month, std::int16_t day) {
  if (!calendar::Is_Month(month) || day < -kFurthestDay - 1 || day > kFurthestDay) {
    return std::span<const DateLines>();
  }
  Known& slot = known[month - 1][day + kFurthestDay + 1];
  if (!slot.known) {
    if (lines_used + kMostEvents > lines_room) {
      const std::uint32_t room = 2 * lines_room + kMostEvents;
      void* const grown = std::realloc(lines, room * sizeof(DateLines));
      if (grown == nullptr) return std::nullopt;
      lines = static_cast<DateLines*>(grown);
      lines_room = room;
    }
    PageDays days;
    for (const int year : {kLeapYear, kCommonYear}) Add_Days_Of_Year(month, day, year, days);
    slot = {lines_used, Write_Events(days, lines + lines_used), true};
    lines_used += slot.count;
  }
  return std::span<const DateLines>(lines + slot.first, slot.count);
}

}  // namespace ostrevan::ics
