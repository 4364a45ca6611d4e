// The calendar against the page itself: for odd and usual records alike, the days its rules give,
// expanded by a calendar of the C++ library's own, are the days the page lists them on, over
// spans of years with 2000, 2100 and 2400 in them. Then its text, lines, names and bytes.
#include "ics/calendar_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "report/report.h"
#include "test_streams.h"

namespace ostrevan {
namespace {

using namespace std::chrono;

struct Written {
  std::string calendar;
  std::vector<std::string> told;
  ics::Export end;
};

Written Calendar_Of(const std::string& dates, std::int64_t stamp = 0,
                    std::size_t fail_at = testing::MemorySource::kNever) {
  testing::MemorySource source(dates, testing::MemorySource::kNever, fail_at);
  testing::StringSink sink;
  testing::DiagnosticsLog log;
  testing::BufferedOutput out(sink);
  const ics::Export end = ics::Write_Calendar(source, stamp, *out, log);
  EXPECT_TRUE(out->Flush());
  return {sink.bytes(), log.lines(), end};
}

// The lines of a calendar as written, folded; the calendar ends with a line's end.
std::vector<std::string> Lines_Of(const std::string& calendar) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = calendar.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(calendar.substr(at, end - at));
  }
  EXPECT_EQ(at, calendar.size()) << "a line without its end";
  return lines;
}

// The content lines of a calendar, unfolded.
std::vector<std::string> Unfolded(const std::string& calendar) {
  std::vector<std::string> lines;
  for (const std::string& line : Lines_Of(calendar)) {
    if (!line.empty() && line[0] == ' ') {
      lines.back() += line.substr(1);
    } else {
      lines.push_back(line);
    }
  }
  return lines;
}

struct Event {
  std::string uid, start, rrule, summary, description;
};

std::vector<Event> Events_Of(const std::string& calendar) {
  std::vector<Event> events;
  for (const std::string& line : Unfolded(calendar)) {
    const auto value = [&](const char* name) -> std::optional<std::string> {
      const std::string prefix = std::string(name) + ":";
      if (line.rfind(prefix, 0) != 0) return std::nullopt;
      return line.substr(prefix.size());
    };
    if (line == "BEGIN:VEVENT") events.emplace_back();
    if (auto v = value("UID")) events.back().uid = *v;
    if (auto v = value("DTSTART;VALUE=DATE")) events.back().start = *v;
    if (auto v = value("RRULE")) events.back().rrule = *v;
    if (auto v = value("SUMMARY")) events.back().summary = *v;
    if (auto v = value("DESCRIPTION")) events.back().description = *v;
  }
  return events;
}

// The dates of an event up to `last`, as RFC 5545 expands a yearly rule with an interval and an
// end; no date of it may be one that a year lacks.
std::vector<sys_days> Expanded(const Event& event, year last) {
  EXPECT_EQ(event.start.size(), 8u) << event.start;
  const int first_year = std::stoi(event.start.substr(0, 4));
  const unsigned month = std::stoi(event.start.substr(4, 2));
  const unsigned day = std::stoi(event.start.substr(6, 2));
  int interval = 1;
  int until = first_year;
  if (!event.rrule.empty()) {
    const std::size_t until_at = event.rrule.find(";UNTIL=");
    EXPECT_NE(until_at, std::string::npos) << event.rrule;
    EXPECT_EQ(event.rrule.substr(until_at + 11), event.start.substr(4)) << event.rrule;
    until = std::stoi(event.rrule.substr(until_at + 7, 4));
    const std::string rule = event.rrule.substr(0, until_at);
    if (rule != "FREQ=YEARLY") {
      EXPECT_EQ(rule.rfind("FREQ=YEARLY;INTERVAL=", 0), 0u) << event.rrule;
      interval = std::stoi(rule.substr(std::string("FREQ=YEARLY;INTERVAL=").size()));
    }
  }
  std::vector<sys_days> dates;
  for (int y = first_year; y <= until && year(y) <= last; y += interval) {
    const year_month_day date = year(y) / month / day;
    EXPECT_TRUE(date.ok()) << event.start << " " << event.rrule;
    if (date.ok()) dates.push_back(sys_days(date));
  }
  return dates;
}

std::string Text_Of(sys_days day) {
  const year_month_day date(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                unsigned(date.day()));
  return text;
}

// The days the page lists each occasion on, today plus the gap of its entry line, from the pages
// of `first` to `last`; the occasions are words without spaces.
std::map<std::string, std::vector<std::string>> Page_Days(const std::string& dates, sys_days first,
                                                          sys_days last) {
  std::map<std::string, std::vector<std::string>> days;
  for (sys_days today = first; today <= last; today += std::chrono::days(1)) {
    const year_month_day date(today);
    const platform::date page_date{static_cast<std::int16_t>(int(date.year())),
                                   static_cast<std::int8_t>(unsigned(date.day())),
                                   static_cast<std::int8_t>(unsigned(date.month()))};
    testing::MemorySource source(dates);
    testing::StringSink sink;
    testing::DiagnosticsLog log;
    testing::BufferedOutput page(sink);
    EXPECT_TRUE(report::Write_Reminder_Page(page_date, &source, *page, log));
    EXPECT_TRUE(page->Flush());
    std::istringstream lines(sink.bytes());
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string month, day, arrow, gap, days_word, before, occasion;
      if (!(words >> month >> day >> arrow >> gap >> days_word >> before >> occasion) ||
          arrow != "--->") {
        continue;
      }
      days[occasion].push_back(Text_Of(today + std::chrono::days(std::stoi(gap))));
    }
  }
  return days;
}

// Records of every month with the days around each edge of the page's day count: its first
// days, the days of the year's end and of next January, the leap day; and far beyond them.
std::string Odd_Records() {
  std::string dates;
  constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  for (int month = -1; month <= 13; ++month) {
    std::vector<int> days = {-32768, -32767, -1000, -513, -512, 1,    15,    28,
                             29,     30,     31,    512,  513,  1000, 32766, 32767};
    const int before = month >= 1 && month <= 12 ? kBefore[month - 1] : 0;
    for (int number = -3; number <= 20; ++number) days.push_back(number - before);
    for (int number = 56; number <= 64; ++number) days.push_back(number - before);
    for (int number = 362; number <= 384; ++number) days.push_back(number - before);
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    for (int day : days) {
      dates += "m" + std::to_string(month) + "d" + std::to_string(day) + ";" +
               std::to_string(month) + ";" + std::to_string(day) + "\n";
    }
  }
  return dates;
}

struct Span {
  int first_year, last_year;
};

class PageDays : public ::testing::TestWithParam<Span> {};

TEST_P(PageDays, Across) {
  const Span span = GetParam();
  const std::string dates = Odd_Records();
  // The pages from mid-December before, so that every day of the span has all its pages.
  const sys_days first = sys_days(year(span.first_year - 1) / December / 15);
  const sys_days last = sys_days(year(span.last_year) / December / 31);
  std::map<std::string, std::vector<std::string>> expected;
  for (auto& [occasion, days] : Page_Days(dates, first, last)) {
    for (const std::string& day : days) {
      if (day >= Text_Of(sys_days(year(span.first_year) / January / 1)) && day <= Text_Of(last)) {
        expected[occasion].push_back(day);
      }
    }
  }
  std::map<std::string, std::vector<std::string>> listed;
  const Written written = Calendar_Of(dates);
  for (const Event& event : Events_Of(written.calendar)) {
    for (sys_days day : Expanded(event, year(span.last_year))) {
      if (day >= sys_days(year(span.first_year) / January / 1) && day <= last) {
        listed[event.summary].push_back(Text_Of(day));
      }
    }
  }
  // Each of the fifteen pages before a day points at it; a calendar shows it once.
  for (auto& [occasion, list] : expected) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  for (auto& [occasion, list] : listed) std::sort(list.begin(), list.end());
  EXPECT_EQ(listed.size(), expected.size());
  for (const auto& [occasion, days] : expected) {
    EXPECT_EQ(listed[occasion], days) << occasion;
  }
  for (const auto& [occasion, days] : listed) {
    EXPECT_TRUE(expected.count(occasion)) << occasion << " is never listed but has events";
  }
}

INSTANTIATE_TEST_SUITE_P(, PageDays,
                         ::testing::Values(Span{1971, 1973}, Span{1999, 2005}, Span{2098, 2102},
                                           Span{2195, 2199}),
                         [](const ::testing::TestParamInfo<Span>& info) {
                           return "From" + std::to_string(info.param.first_year) + "To" +
                                  std::to_string(info.param.last_year);
                         });

struct TextCase {
  const char* name;
  std::string occasion;
  std::string summary;
  std::string description;  // none where the occasion is one line
};

class Summary : public ::testing::TestWithParam<TextCase> {};

TEST_P(Summary, Of) {
  const TextCase& c = GetParam();
  const std::vector<Event> events = Events_Of(Calendar_Of(c.occasion + ";6;1\n").calendar);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].summary, c.summary);
  EXPECT_EQ(events[0].description, c.description);
}

INSTANTIATE_TEST_SUITE_P(
    , Summary,
    ::testing::Values(
        TextCase{"Plain", "Mum's birthday", "Mum's birthday", ""},
        TextCase{"Escapes", "Tom, Jerry \\ \"Spike\"", "Tom\\, Jerry \\\\ \"Spike\"", ""},
        TextCase{"TabKept", "a\tb", "a\tb", ""},
        TextCase{"ControlsDropped",
                 std::string("a\x01\x7f"
                             "b\x0b\x0c"
                             "c\0d",
                             9),
                 "abcd", ""},
        TextCase{"LinesJoined", "# comment\nMum", "# comment Mum", "# comment\\nMum"},
        TextCase{"Utf8Kept", "Zoë 生日 🎂", "Zoë 生日 🎂", ""},
        TextCase{"Latin1Converted", "Zo\xeb \xe9t\xe9", "Zoë été", ""},
        TextCase{"Windows1252Quotes", "\x93hi\x94 \x80 \x81", "“hi” €", ""},
        TextCase{"C1ControlDropped",
                 "a\xc2\x85"
                 "b",
                 "ab", ""},
        TextCase{"BrokenUtf8AsLatin1", "\xe2\x82 \xed\xa0\x80 \xc0\xaf", "â‚ í\u00a0€ À¯", ""},
        // Python's cp1252 codec gives the 27 characters; characters past U+00FF are two bytes.
        TextCase{"EveryWindows1252Character",
                 "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8d\x8e\x8f"
                 "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9d\x9e\x9f",
                 "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ", ""},
        TextCase{"LowerCaseLigature", "C\x9cur", "Cœur", ""},
        TextCase{"PastUnicodeAsLatin1",
                 "A\xf4\x90\x80\x80"
                 "B",
                 "Aô€€B", ""},
        TextCase{"NoncharactersDropped",
                 "A\xef\xbf\xbe\xef\xbf\xbf"
                 "B\xef\xbf\xbd",
                 "AB\xef\xbf\xbd", ""},
        // White space at either end of a summary, which clients cut, goes; that inside stays,
        // and so does the description's.
        TextCase{"LeadingSpaceOfFirst", " Lead space", "Lead space", ""},
        TextCase{"WhiteSpaceAtBothEnds", "\t a  b \t", "a  b", ""},
        TextCase{"SpaceAroundNothingShown",
                 " \x01 \xc2\x85"
                 "a \x81 b \x81\x0b ",
                 "a  b", ""},
        TextCase{"WhiteSpaceBeforeAnEscape", "a ,b, ", "a \\,b\\,", ""},
        TextCase{"LineBreaksAtTheEnds", "\nMum\n \n", "Mum", "\\nMum\\n \\n"},
        // An occasion that shows nothing still gets a title, which no client drops.
        TextCase{"ControlOnly", "\x01", "Noted date", ""},
        TextCase{"UnassignedWindows1252Only", "\x81", "Noted date", ""},
        TextCase{"WhiteSpaceOnly", " \t ", "Noted date", ""},
        TextCase{"NoncharacterOnly", "\xef\xbf\xbf", "Noted date", ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

std::string Summary_Of(const std::string& occasion) {
  const std::vector<Event> events = Events_Of(Calendar_Of(occasion + ";6;1\n").calendar);
  return events.size() == 1 ? events[0].summary : "(no event)";
}

// The text is looked at eight bytes at a time where it can be: each byte, at each place in a run
// of them, shows as it does among a few.
TEST(SummaryOf, LongRunsAsShortOnes) {
  for (int byte = 1; byte < 256; ++byte) {
    // The separator, and Ctrl-Z, which ends the file's text.
    if (byte == ';' || byte == 0x1a) continue;
    const std::string alone = Summary_Of("a" + std::string(1, static_cast<char>(byte)) + "a");
    for (std::size_t before = 0; before < 17; ++before) {
      const std::string occasion = "a" + std::string(before, 'b') +
                                   std::string(1, static_cast<char>(byte)) + std::string(9, 'c');
      const std::string shown = alone.substr(1, alone.size() - 2);
      EXPECT_EQ(Summary_Of(occasion), "a" + std::string(before, 'b') + shown + std::string(9, 'c'))
          << "byte " << byte << " after " << before;
    }
  }
}

struct FoldCase {
  const char* name;
  std::string occasion;
  std::vector<std::string> summary_lines;  // as written
};

class Folds : public ::testing::TestWithParam<FoldCase> {};

// RFC 5545 counts octets, the continuation line's space among them.
TEST_P(Folds, At75Octets) {
  const FoldCase& c = GetParam();
  const std::vector<std::string> lines = Lines_Of(Calendar_Of(c.occasion + ";6;1\n").calendar);
  const auto summary = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("SUMMARY:");
  });
  ASSERT_LE(summary + c.summary_lines.size(), lines.end());
  EXPECT_EQ(std::vector<std::string>(summary, summary + c.summary_lines.size()), c.summary_lines);
  EXPECT_EQ(summary[c.summary_lines.size()], "TRANSP:TRANSPARENT");
}

INSTANTIATE_TEST_SUITE_P(
    , Folds,
    ::testing::Values(
        FoldCase{"ExactlyALine", std::string(67, 'a'), {"SUMMARY:" + std::string(67, 'a')}},
        FoldCase{"AnOctetMore", std::string(70, 'a'), {"SUMMARY:" + std::string(67, 'a'), " aaa"}},
        FoldCase{"Continuing74Octets",
                 std::string(200, 'a'),
                 {"SUMMARY:" + std::string(67, 'a'), " " + std::string(74, 'a'),
                  " " + std::string(59, 'a')}},
        FoldCase{"NotInsideACharacter",
                 std::string(66, 'a') + "é",
                 {"SUMMARY:" + std::string(66, 'a'), " é"}},
        FoldCase{"NotInsideAnEscape",
                 std::string(66, 'a') + ",",
                 {"SUMMARY:" + std::string(66, 'a'), " \\,"}},
        FoldCase{"NotInside4ByteChar",
                 std::string(64, 'a') + "🎂",
                 {"SUMMARY:" + std::string(64, 'a'), " 🎂"}}),
    [](const ::testing::TestParamInfo<FoldCase>& info) { return info.param.name; });

TEST(CalendarLines, CrLfAndFoldedAt75) {
  std::string occasion;
  for (int i = 0; i < 300; ++i) occasion += (i % 3 == 0 ? "é" : i % 3 == 1 ? "🎂" : "a,");
  const std::string calendar =
      Calendar_Of(occasion + ";6;1\n" + occasion + "\n" + "x;6;2\n").calendar;
  for (const std::string& line : Lines_Of(calendar)) {
    EXPECT_LE(line.size(), 75u) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    // A folded line's first byte after its space is no continuation byte of UTF-8.
    if (line.size() > 1 && line[0] == ' ') {
      EXPECT_NE(static_cast<unsigned char>(line[1]) & 0xC0, 0x80);
    }
  }
  const std::vector<Event> events = Events_Of(calendar);
  ASSERT_EQ(events.size(), 2u);
  std::string escaped;
  for (int i = 0; i < 300; ++i) escaped += (i % 3 == 0 ? "é" : i % 3 == 1 ? "🎂" : "a\\,");
  EXPECT_EQ(events[0].summary, escaped);
  EXPECT_EQ(events[1].summary, escaped + " x");
}

std::vector<std::string> Uids_Of(const std::string& dates) {
  std::vector<std::string> uids;
  for (const Event& event : Events_Of(Calendar_Of(dates).calendar)) uids.push_back(event.uid);
  return uids;
}

TEST(EventNames, StayAsOthersComeAndGo) {
  const std::vector<std::string> before = Uids_Of("A;1;5\nB;2;29\nC;3;1\n");
  const std::vector<std::string> after = Uids_Of("New;4;4\nC;3;1\nA;1;5\nB;2;29\n");
  // 29 February: two runs of leap years, three of common ones and 2100.
  ASSERT_EQ(before.size(), 1 + 6 + 1u);
  ASSERT_EQ(after.size(), 1 + 1 + 1 + 6u);
  EXPECT_EQ(after[1], before[7]);
  EXPECT_EQ(after[2], before[0]);
  EXPECT_EQ(std::vector<std::string>(after.begin() + 3, after.end()),
            std::vector<std::string>(before.begin() + 1, before.begin() + 7));
  EXPECT_EQ(Uids_Of("C;3;1\n"), std::vector<std::string>{before[7]});
}

TEST(EventNames, TellIdenticalOnesApart) {
  const std::vector<std::string> uids = Uids_Of("Twin;5;5\nOther;5;5\nTwin;5;5\nTwin;5;6\n");
  ASSERT_EQ(uids.size(), 4u);
  EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), 4u);
  // The first twin keeps its name when the second goes.
  EXPECT_EQ(Uids_Of("Twin;5;5\n")[0], uids[0]);
}

// The names that calendars already hold: the hash of the bytes as read, and the count of the
// identical records before.
TEST(EventNames, AreThoseOfEarlierReleases) {
  EXPECT_EQ(
      Uids_Of("Twin;5;5\nTwin;5;5\nTwin;5;5\n"),
      (std::vector<std::string>{"08df99affa1aba43-0-0@ostrevan", "08df99affa1aba43-1-0@ostrevan",
                                "08df99affa1aba43-2-0@ostrevan"}));
  EXPECT_EQ(Uids_Of("Zo\xc3\xab;6;1\n"), std::vector<std::string>{"7e02ff90eb1fb625-0-0@ostrevan"});
  // The summary leaves out the space; the name keeps it.
  EXPECT_EQ(Uids_Of(" Lead space;4;4\n"),
            std::vector<std::string>{"f6a54af43c2f5027-0-0@ostrevan"});
}

// Past the different records the table keeps, a record it does not keep is named by its number
// in the file; the twins of a record it keeps are still counted.
TEST(EventNames, AreUniquePastTheTable) {
  std::string dates = "Twin;6;6\n";
  for (int i = 0; i < 12288; ++i) dates += "Distinct " + std::to_string(i) + ";5;5\n";
  dates += "Twin;6;6\nLate twin;6;6\nLate twin;6;6\n";
  const std::vector<std::string> uids = Uids_Of(dates);
  ASSERT_EQ(uids.size(), 12288 + 4u);
  EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), uids.size());
  EXPECT_EQ(uids[0], "11c645afff36ba4f-0-0@ostrevan");
  EXPECT_EQ(uids[1], "aa5125410e7b6bc5-0-0@ostrevan");
  // The 12,288th different record is kept, the next is not.
  EXPECT_TRUE(uids[12287].ends_with("-0-0@ostrevan")) << uids[12287];
  EXPECT_TRUE(uids[12288].ends_with("-12288-0@ostrevan")) << uids[12288];
  EXPECT_EQ(uids[12289], "11c645afff36ba4f-1-0@ostrevan");
  EXPECT_TRUE(uids[12290].ends_with("-12290-0@ostrevan")) << uids[12290];
  EXPECT_TRUE(uids[12291].ends_with("-12291-0@ostrevan")) << uids[12291];
}

TEST(CalendarBytes, SameEachRunWithStamp) {
  const std::string dates = "A;1;5\nB;2;29\n";
  const Written first = Calendar_Of(dates, 1700000000);
  EXPECT_EQ(Calendar_Of(dates, 1700000000).calendar, first.calendar);
  EXPECT_NE(first.calendar.find("\r\nDTSTAMP:20231114T221320Z\r\n"), std::string::npos);
  EXPECT_NE(Calendar_Of(dates, 1700002805).calendar.find("DTSTAMP:20231114T230005Z"),
            std::string::npos);
  EXPECT_EQ(first.calendar.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", 0), 0u);
  EXPECT_TRUE(first.calendar.ends_with("\r\nEND:VCALENDAR\r\n"));
  EXPECT_NE(Calendar_Of(dates, 0).calendar.find("DTSTAMP:19700101T000000Z"), std::string::npos);
  EXPECT_NE(Calendar_Of(dates, -5).calendar.find("DTSTAMP:19700101T000000Z"), std::string::npos);
}

// The page's lines on standard error, for files with each kind of fault; only a line that joins
// the next record leaves none out of the calendar.
TEST(CalendarTells, WhatThePageTells) {
  struct FaultCase {
    std::string dates;
    ics::Export end;
  };
  const ics::Export part_only = ics::Export::kPartOnly;
  for (const FaultCase& c : std::vector<FaultCase>{{"A;1;5\nTypo;12,3\nB;1;6\n", part_only},
                                                   {"A;25;3\nC;1;2\n", part_only},
                                                   {"A;1;2\nB;1;99999\nC;1;2\n", part_only},
                                                   {"# note\nMum;3;4\n", ics::Export::kWhole},
                                                   {"A;1;2\nB;3", part_only},
                                                   {";1;2\n", part_only},
                                                   {"A;1;\nS;2;3\n", part_only},
                                                   {std::string("\xff\xfe"
                                                                "A\0;\0",
                                                                6),
                                                    part_only}}) {
    testing::MemorySource source(c.dates);
    testing::StringSink sink;
    testing::DiagnosticsLog page_told;
    testing::BufferedOutput page(sink);
    ASSERT_TRUE(report::Write_Reminder_Page({2027, 1, 1}, &source, *page, page_told));
    const Written written = Calendar_Of(c.dates);
    EXPECT_EQ(written.end, c.end) << c.dates;
    EXPECT_TRUE(written.calendar.ends_with("\r\nEND:VCALENDAR\r\n")) << c.dates;
    EXPECT_FALSE(page_told.lines().empty()) << c.dates;
    EXPECT_EQ(written.told, page_told.lines()) << c.dates;
  }
}

TEST(Calendar, ListsRecordsBeforeTheStop) {
  const std::vector<Event> events = Events_Of(Calendar_Of("A;1;5\nTypo;12,3\nB;1;6\n").calendar);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].summary, "A");
  EXPECT_EQ(events[0].start, "19710105");
  EXPECT_TRUE(Events_Of(Calendar_Of("").calendar).empty());
  EXPECT_TRUE(Events_Of(Calendar_Of("Never;1;-5\nNor;13;1\n").calendar).empty());
}

// A read error is told as the page tells it, and the calendar of the records before it is no
// whole export, so that it replaces no earlier one.
TEST(Calendar, IsPartAfterAReadError) {
  const std::string dates = "A;1;5\nB;2;6\nC;3;7\n";
  const Written written = Calendar_Of(dates, 0, 8);
  EXPECT_EQ(written.end, ics::Export::kPartOnly);
  ASSERT_EQ(written.told.size(), 1u);
  const std::vector<Event> events = Events_Of(written.calendar);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].summary, "A");
  EXPECT_EQ(Calendar_Of(dates).end, ics::Export::kWhole);
}

}  // namespace
}  // namespace ostrevan
