// The years of each day as a set, split into runs of every year or of every fourth year.
#include "ics/year_rules.h"

#include <bitset>

#include "calendar/calendar.h"

namespace ostrevan::ics {

namespace {

constexpr int kYears = kLastYear - kFirstYear + 1;
using YearSet = std::bitset<kYears>;

// The years of the calendar that `years` picks: of a kind, or after a year of that kind.
YearSet Years_Of(Years years) {
  YearSet set;
  for (int year = kFirstYear; year <= kLastYear; ++year) {
    bool in = false;
    switch (years) {
      case Years::kLeap:
        in = calendar::Is_Leap_Year(year);
        break;
      case Years::kCommon:
        in = !calendar::Is_Leap_Year(year);
        break;
      case Years::kNextLeap:
        in = calendar::Is_Leap_Year(year - 1);
        break;
      case Years::kNextCommon:
        in = !calendar::Is_Leap_Year(year - 1);
        break;
    }
    set[year - kFirstYear] = in;
  }
  return set;
}

struct YearSets {
  YearSet of[4];
  YearSets() {
    for (int kind = 0; kind < 4; ++kind) of[kind] = Years_Of(static_cast<Years>(kind));
  }
};

// At namespace scope, as a static of the function would need the C++ runtime's guard.
const YearSets kSets;

void Add(YearRules& made, const YearRule& rule) {
  if (made.count < kMostRules) made.rules[made.count++] = rule;
}

// Every year as one rule; else, for each remainder by 4, each run of years four apart.
void Add_Rules(std::uint8_t month, std::uint8_t day, const YearSet& years, YearRules& made) {
  if (years.all()) {
    Add(made, {month, day, kFirstYear, 1, kLastYear});
    return;
  }
  for (int start = 0; start < 4; ++start) {
    for (int at = start; at < kYears; at += 4) {
      if (!years[at]) continue;
      int last = at;
      while (last + 4 < kYears && years[last + 4]) last += 4;
      Add(made, {month, day, kFirstYear + at, 4, kFirstYear + last});
      at = last;
    }
  }
}

}  // namespace

YearRules Year_Rules(const PageDays& days) {
  YearRules made;
  bool done[PageDays::kMost] = {};
  for (int i = 0; i < days.count; ++i) {
    if (done[i]) continue;
    // All of a record's days on one date, as a day of next January and of this one may be.
    YearSet years;
    for (int j = i; j < days.count; ++j) {
      if (days.days[j].month == days.days[i].month && days.days[j].day == days.days[i].day) {
        years |= kSets.of[static_cast<int>(days.days[j].years)];
        done[j] = true;
      }
    }
    Add_Rules(days.days[i].month, days.days[i].day, years, made);
  }
  return made;
}

}  // namespace ostrevan::ics
