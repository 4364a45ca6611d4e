// Reading the forms of a date, its year passed over.
#include "import/date_values.h"

#include "calendar/calendar.h"

namespace ostrevan::import {

namespace {

// The most days each month has in any year.
constexpr int kMostDays[calendar::kMonthsInYear] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool Is_Digit(char c) {
  return c >= '0' && c <= '9';
}

// Takes `count` digits from the front of `text`; none where it does not begin with them.
std::optional<int> Take_Digits(std::string_view& text, std::size_t count) {
  if (text.size() < count) return std::nullopt;
  int number = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!Is_Digit(text[i])) return std::nullopt;
    number = number * 10 + (text[i] - '0');
  }
  text.remove_prefix(count);
  return number;
}

// One or two digits, as a date with '-' between its parts may have them.
std::optional<int> Take_Part(std::string_view& text) {
  return text.size() >= 2 && Is_Digit(text[1]) ? Take_Digits(text, 2) : Take_Digits(text, 1);
}

bool Take(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<MonthDay> Read_Date(std::string_view value) {
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  std::optional<int> month, day;
  if (Take(value, '-')) {
    // No year: --MMDD or --MM-DD.
    if (!Take(value, '-')) return std::nullopt;
    month = Take_Digits(value, 2);
    if (month && Take(value, '-')) {
      day = Take_Part(value);
    } else if (month) {
      day = Take_Digits(value, 2);
    }
  } else if (!Take_Digits(value, 4)) {
    return std::nullopt;
  } else if (Take(value, '-')) {
    month = Take_Part(value);
    if (month && Take(value, '-')) day = Take_Part(value);
  } else {
    month = Take_Digits(value, 2);
    if (month) day = Take_Digits(value, 2);
  }
  // A time may follow, and a zone after it, which say nothing of the day noted.
  if (!month || !day || !(value.empty() || value.front() == 'T' || value.front() == 't')) {
    return std::nullopt;
  }
  if (!calendar::Is_Month(*month) || *day < 1 || *day > kMostDays[*month - 1]) return std::nullopt;
  return MonthDay{*month, *day};
}

}  // namespace ostrevan::import
