// The days on which the page lists a noted date, year after year: which day of which years, as
// the page's own arithmetic gives them, so that a calendar shows the record on exactly those days.
#pragma once

#include <array>
#include <cstdint>

namespace ostrevan::ics {

// The years a day falls in, as the leap years pick them; kNext... are the years that follow a
// year of that kind, where the page of late December counts a day on into January.
enum class Years : std::uint8_t { kLeap, kCommon, kNextLeap, kNextCommon };

struct YearlyDay {
  Years years;
  std::uint8_t month;
  std::uint8_t day;
  friend bool operator==(const YearlyDay&, const YearlyDay&) = default;
};

// The days of one record, each once; two of them may be the same day of different years. Each
// kind of year gives a record two days at most.
struct PageDays {
  static constexpr int kMost = 4;
  std::array<YearlyDay, kMost> days{};
  std::uint8_t count = 0;
};

// Of a record of `month` and `day` as read: every day the page lists it on, in some year. None
// for a record the page never lists.
PageDays Find_Page_Days(std::int16_t month, std::int16_t day);

}  // namespace ostrevan::ics
