// Working out a record's days by asking the page's arithmetic, day by day, over a leap year and a
// common one.
#include "ics/page_days.h"

#include <chrono>

#include "calendar/calendar.h"

namespace ostrevan::ics {

namespace {

using namespace std::chrono;

// Two years the page counts as leap and as common alike, whatever its rule for centuries.
constexpr int kLeapYear = 2000;
constexpr int kCommonYear = 2001;

void Add(PageDays& found, YearlyDay day) {
  for (int i = 0; i < found.count; ++i) {
    if (found.days[i] == day) return;
  }
  if (found.count < PageDays::kMost) found.days[found.count++] = day;
}

// The page of every day of `year`, for the one record.
void Add_Days_Of_Year(std::int16_t month, std::int16_t day, int year, bool leap, PageDays& found) {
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
    const bool next = int(listed.year()) != year;
    const Years years = next ? (leap ? Years::kNextLeap : Years::kNextCommon)
                             : (leap ? Years::kLeap : Years::kCommon);
    Add(found, {years, static_cast<std::uint8_t>(unsigned(listed.month())),
                static_cast<std::uint8_t>(unsigned(listed.day()))});
  }
}

}  // namespace

PageDays Find_Page_Days(std::int16_t month, std::int16_t day) {
  PageDays found;
  Add_Days_Of_Year(month, day, kLeapYear, true, found);
  Add_Days_Of_Year(month, day, kCommonYear, false, found);
  return found;
}

}  // namespace ostrevan::ics
