// The days of each record's events: every day on which the page lists the record, year after year
// from 1971 to 2199, as the DTSTART and RRULE lines of yearly events in the forms every calendar
// program expands alike, made once for each month and day, as a file holds the same dates again
// and again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace ostrevan::ics {

// The lines of one event, each ended.
struct DateLines {
  static constexpr std::size_t kMost = 74;
  char text[kMost];
  std::uint8_t size;
};

// Of a record of `month` and `day` as read, the lines of each of its events, until the next call:
// none for a record the page never lists, and no value when memory ran out.
std::optional<std::span<const DateLines>> Event_Days(std::int16_t month, std::int16_t day);

}  // namespace ostrevan::ics
