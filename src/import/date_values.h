// The month and day of a date as address books and calendars write one: 1980-04-18, 19800418,
// --0418 and --04-18, with or without a time after it.
#pragma once

#include <optional>
#include <string_view>

namespace ostrevan::import {

struct MonthDay {
  int month;
  int day;
  friend bool operator==(const MonthDay&, const MonthDay&) = default;
};

// None where `value` gives no month and day of one: text, a year or a month alone, a day past
// its month's last (29 February is a day of every year's, the year being no part of a record).
std::optional<MonthDay> Read_Date(std::string_view value);

}  // namespace ostrevan::import
