// What the readers of cards and events hand on: each date with the name it is noted under, and
// how many they left out, and why.
#pragma once

#include <cstdint>
#include <string_view>

#include "import/date_values.h"

namespace ostrevan::import {

// How a record's occasion is made from the name: "NAME's birthday", "NAME's anniversary", or the
// name as it stands, an event's summary.
enum class Occasion : std::uint8_t { kBirthday, kAnniversary, kSummary };

struct Tally {
  std::uint64_t added = 0;
  std::uint64_t known = 0;  // in dates already, or added once already
  std::uint64_t contacts_without_date = 0;
  std::uint64_t contacts_without_name = 0;
  std::uint64_t dates_unread = 0;  // text, a year alone, no such day
  std::uint64_t events_not_yearly = 0;
  std::uint64_t events_without_summary = 0;
};

class RecordSink {
 public:
  // The record of `name` on `date`, found on `line` of the file read; false where it cannot be
  // added, which ends the run.
  virtual bool Add(std::string_view name, Occasion occasion, MonthDay date, std::uint64_t line) = 0;

 protected:
  ~RecordSink() = default;  // nothing is deleted through this interface
};

}  // namespace ostrevan::import
