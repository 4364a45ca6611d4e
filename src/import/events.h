// One event of a calendar and the record it gives: its summary on the one day it recurs on every
// year, as the birthday calendars of Google and Nextcloud write them. An event of ostrevan-ics
// gives back the very record it was written from, whose hash its name holds.
#pragma once

#include <cstdint>
#include <optional>

#include "import/book_fault.h"
#include "import/content_lines.h"
#include "import/found_dates.h"
#include "import/property_text.h"

namespace ostrevan::import {

class Event {
 public:
  explicit Event(PropertyText& summary) : summary_(summary) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Begin();
  // One property of the event itself; a fault where it is one that is read and cannot be.
  std::optional<BookFault> Take(const ContentLine& line);
  // Hands the event's record to `sink`, or counts it as left out; false where the sink refused.
  bool End(RecordSink& sink, Tally& tally);

 private:
  // The name ostrevan-ics gives each event of a record: the record's hash, how many identical
  // records came before it, and which of the record's events it is.
  struct ExportName {
    std::uint64_t hash;
    std::uint64_t identical_before;
    friend bool operator==(const ExportName&, const ExportName&) = default;
  };
  struct Start {
    int year;
    MonthDay date;
  };
  // What an RRULE says, as far as telling a yearly one of a single day goes.
  struct Rule {
    bool yearly = false;
    std::optional<int> month;
    std::optional<int> month_day;
  };

  static std::optional<ExportName> Export_Name_Of(std::string_view uid);
  static Rule Rule_Of(std::string_view rule);
  bool Recurs_Every_Year() const;

  PropertyText& summary_;
  bool has_summary_ = false;
  std::uint64_t summary_line_ = 0;
  std::optional<Start> start_;
  int rules_ = 0;
  Rule rule_;
  bool moved_occurrence_ = false;
  std::optional<ExportName> export_name_;
  // Of the event before, where ostrevan-ics wrote it: the events of one record follow each other.
  std::optional<ExportName> previous_export_name_;
};

}  // namespace ostrevan::import
