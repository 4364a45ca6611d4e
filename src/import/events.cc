// An event's properties, kept until its end, when its day and its rule are both known.
#include "import/events.h"

#include <algorithm>
#include <utility>

#include "calendar/calendar.h"
#include "import/safe_names.h"
#include "shared/record_hash.h"

namespace ostrevan::import {

namespace {

constexpr std::string_view kExportDomain = "@ostrevan";
constexpr std::size_t kHashDigits = 16;
constexpr MonthDay kLeapDay = {2, 29};

// A number that is all of `text`, digits with at most a sign before them.
std::optional<std::int64_t> Number_Of(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return negative ? -number : number;
}

std::optional<std::uint64_t> Hex_Of(std::string_view text) {
  std::uint64_t number = 0;
  for (const char c : text) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    number = number * 16 + static_cast<std::uint64_t>(digit);
  }
  return number;
}

// Of the records the page could list on the day an event of `year` begins, the one whose hash is
// `hash`: a day of the year itself, or of next January counted on from a common or a leap year's
// end, on any month.
std::optional<MonthDay> Exported_Record(std::string_view occasion, std::uint64_t hash, int year,
                                        MonthDay date) {
  const int common = *calendar::Find_Day_In_Year(static_cast<std::int16_t>(date.month),
                                                 static_cast<std::int16_t>(date.day));
  const int in_year = common + (calendar::Is_Leap_Year(year) && date.month > 2 ? 1 : 0);
  for (const int number : {in_year, in_year + 365, in_year + 366}) {
    for (int month = 1; month <= calendar::kMonthsInYear; ++month) {
      // Within 16 bits: at most two years' days from a month's start.
      const int day = number - *calendar::Find_Day_In_Year(static_cast<std::int16_t>(month), 0);
      if (shared::Record_Hash(occasion, static_cast<std::int16_t>(month),
                              static_cast<std::int16_t>(day)) == hash) {
        return MonthDay{month, day};
      }
    }
  }
  return std::nullopt;
}

}  // namespace

void Event::Begin() {
  summary_.Clear();
  has_summary_ = false;
  start_.reset();
  rules_ = 0;
  rule_ = Rule();
  moved_occurrence_ = false;
  export_name_.reset();
}

std::optional<BookFault> Event::Take(const ContentLine& line) {
  const auto is = [&](std::string_view name) { return Same_Name(line.name, name); };
  const bool read = is("SUMMARY") || is("DTSTART") || is("RRULE");
  if (read && line.cut) {
    return BookFault{.kind = BookFaultKind::kTooLong, .line = line.line, .text = line.name};
  }
  if (is("SUMMARY")) {
    summary_.Clear();
    if (summary_.Append_Value(line.value, line.parameters) != TextOutcome::kRead) {
      return BookFault{.kind = BookFaultKind::kCharset,
                       .line = line.line,
                       .text = Find_Parameter(line.parameters, "CHARSET").value_or("")};
    }
    has_summary_ = true;
    summary_line_ = line.line;
  } else if (is("DTSTART")) {
    // Of a date alone, an all-day event's.
    const std::optional<std::string_view> type = Find_Parameter(line.parameters, "VALUE");
    const std::optional<std::int64_t> year =
        line.value.size() >= 8 ? Number_Of(line.value.substr(0, 4)) : std::nullopt;
    const std::optional<MonthDay> date = Read_Date(line.value);
    if ((!type || Same_Name(*type, "DATE")) && line.value.find('T') == std::string_view::npos &&
        year && date) {
      start_ = Start{static_cast<int>(*year), *date};
    }
  } else if (is("RRULE")) {
    ++rules_;
    rule_ = Rule_Of(line.value);
  } else if (is("UID")) {
    export_name_ = line.cut ? std::nullopt : Export_Name_Of(line.value);
  } else if (is("RECURRENCE-ID")) {
    moved_occurrence_ = true;
  }
  return std::nullopt;
}

bool Event::End(RecordSink& sink, Tally& tally) {
  const std::optional<ExportName> previous = std::exchange(previous_export_name_, export_name_);
  // An occurrence moved, of an event read in full elsewhere.
  if (moved_occurrence_) return true;
  // One record's other days, of the events ostrevan-ics writes for each kind of year.
  if (export_name_ && export_name_ == previous) return true;
  if (!start_) {
    ++tally.events_not_yearly;
    return true;
  }
  if (!has_summary_ || Is_Blank(summary_.View())) {
    ++tally.events_without_summary;
    return true;
  }
  MonthDay date = start_->date;
  if (export_name_) {
    // Where its text was changed on the way, the day of its first event stands for it.
    if (const std::optional<MonthDay> record =
            Exported_Record(summary_.View(), export_name_->hash, start_->year, date)) {
      date = *record;
    }
  } else if (!Recurs_Every_Year()) {
    ++tally.events_not_yearly;
    return true;
  }
  return sink.Add(summary_.View(), Occasion::kSummary, date, summary_line_);
}

// "HASH-IDENTICAL-EVENT@ostrevan", the hash in 16 hexadecimal digits.
std::optional<Event::ExportName> Event::Export_Name_Of(std::string_view uid) {
  if (!uid.ends_with(kExportDomain)) return std::nullopt;
  uid.remove_suffix(kExportDomain.size());
  const std::size_t first_dash = uid.find('-');
  const std::size_t last_dash = uid.rfind('-');
  if (first_dash != kHashDigits || last_dash == first_dash) return std::nullopt;
  const std::optional<std::uint64_t> hash = Hex_Of(uid.substr(0, kHashDigits));
  const std::optional<std::int64_t> identical =
      Number_Of(std::string_view(uid.data() + first_dash + 1, last_dash - first_dash - 1));
  const std::optional<std::int64_t> event =
      Number_Of(std::string_view(uid.data() + last_dash + 1, uid.size() - last_dash - 1));
  if (!hash || !identical || !event || *identical < 0 || *event < 0) return std::nullopt;
  return ExportName{*hash, static_cast<std::uint64_t>(*identical)};
}

Event::Rule Event::Rule_Of(std::string_view text) {
  Rule rule;
  bool yearly = false, more = false;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(';'), text.size());
    const std::string_view part = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t equals = part.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = part.substr(0, equals);
    const std::string_view value(part.data() + equals + 1, part.size() - equals - 1);
    const std::optional<std::int64_t> number = Number_Of(value);
    if (Same_Name(name, "FREQ")) {
      yearly = Same_Name(value, "YEARLY");
    } else if (Same_Name(name, "INTERVAL")) {
      more = more || number != 1;
    } else if (Same_Name(name, "BYMONTH") && number) {
      rule.month = static_cast<int>(*number);
    } else if (Same_Name(name, "BYMONTHDAY") && number) {
      rule.month_day = static_cast<int>(*number);
    } else if (Same_Name(name.substr(0, 2), "BY")) {
      // Days of the week, of the year, weeks, positions, hours, or several months or days.
      more = true;
    }
  }
  rule.yearly = yearly && !more;
  return rule;
}

bool Event::Recurs_Every_Year() const {
  if (rules_ != 1 || !rule_.yearly) return false;
  const MonthDay date = start_->date;
  if (rule_.month && *rule_.month != date.month) return false;
  // Nextcloud's birthdays of 29 February recur on the last day of February.
  return !rule_.month_day || *rule_.month_day == date.day ||
         (*rule_.month_day == -1 && date == kLeapDay);
}

}  // namespace ostrevan::import
