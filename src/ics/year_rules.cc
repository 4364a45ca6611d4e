// The leap years and the common ones as sets of years of the same remainder, for the rules.
#include "ics/year_rules.h"

#include <array>

namespace ostrevan::ics {

namespace {

struct Remainder {
  int of;
  int in;  // interval
};

constexpr int First_Year(Remainder r) {
  return kFirstYear + ((r.of - kFirstYear) % r.in + r.in) % r.in;
}

// Every fourth year but the centuries, which are leap years every 400 years only.
constexpr std::array<Remainder, 25> kLeapYears = [] {
  std::array<Remainder, 25> years{};
  years[0] = {0, 400};
  for (int k = 1; k < 25; ++k) years[k] = {4 * k, 100};
  return years;
}();
constexpr std::array<Remainder, 6> kCommonYears = {
    {{1, 4}, {2, 4}, {3, 4}, {100, 400}, {200, 400}, {300, 400}}};

template <std::size_t N>
struct Rules {
  std::array<YearRule, N> rules;
};

template <std::size_t N>
constexpr Rules<N> Rules_Of(const std::array<Remainder, N>& years, int later) {
  Rules<N> made{};
  for (std::size_t i = 0; i < N; ++i) made.rules[i] = {First_Year(years[i]) + later, years[i].in};
  return made;
}

constexpr Rules<1> kEveryYear = {{{{kFirstYear, 1}}}};
constexpr Rules<1> kEveryNextYear = {{{{kFirstYear + 1, 1}}}};
constexpr Rules<1> kLeapDay = {{{{First_Year({0, 4}), 1}}}};
constexpr Rules<25> kLeap = Rules_Of(kLeapYears, 0);
constexpr Rules<25> kNextLeap = Rules_Of(kLeapYears, 1);
constexpr Rules<6> kCommon = Rules_Of(kCommonYears, 0);
constexpr Rules<6> kNextCommon = Rules_Of(kCommonYears, 1);

constexpr int kFebruary = 2;
constexpr int kLeapDayOfMonth = 29;

}  // namespace

std::span<const YearRule> Year_Rules(const YearlyDay& day) {
  switch (day.years) {
    case Years::kEvery:
      return kEveryYear.rules;
    case Years::kNextEvery:
      return kEveryNextYear.rules;
    case Years::kLeap:
      if (day.month == kFebruary && day.day == kLeapDayOfMonth) return kLeapDay.rules;
      return kLeap.rules;
    case Years::kNextLeap:
      return kNextLeap.rules;
    case Years::kCommon:
      return kCommon.rules;
    case Years::kNextCommon:
      return kNextCommon.rules;
  }
  return {};
}

}  // namespace ostrevan::ics
