// Whole runs in memory: dates as it was, the files read, and the new dates as the page's own
// reader then reads it; its bytes kept, its line ends, its Ctrl-Z, its encoding, and what the run
// tells where it adds nothing.
#include "import/import_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "ics/calendar_export.h"
#include "ics/event_days.h"
#include "reminder_file/reminder_file.h"
#include "test_streams.h"

namespace ostrevan::import {
namespace {

using ostrevan::testing::BufferedOutput;
using ostrevan::testing::DiagnosticsLog;
using ostrevan::testing::MemorySource;
using ostrevan::testing::StringSink;

// The new file in memory; with `capacity`, full past that many bytes, as a disk is.
class MemoryNewFile final : public platform::NewFile {
 public:
  explicit MemoryNewFile(std::size_t capacity = static_cast<std::size_t>(-1))
      : capacity_(capacity) {}
  bool Write(const char* data, std::size_t size) override {
    const std::size_t room = capacity_ - std::min(capacity_, bytes.size());
    bytes.append(data, std::min(size, room));
    if (size > room) errno = ENOSPC;
    return size <= room;
  }
  bool Keep_First(std::uint64_t size) override {
    bytes.resize(size);
    return true;
  }
  std::string bytes;

 private:
  std::size_t capacity_;
};

struct Book {
  std::string name, bytes;
};

struct RunResult {
  bool whole = false;  // every step went through
  std::string dates;   // the new text, where the run added records
  std::vector<std::string> told;
  Tally tally;
};

RunResult Run_Import(const std::string& dates, const std::vector<Book>& books,
                     std::size_t dates_piece = MemorySource::kNever,
                     std::size_t capacity = static_cast<std::size_t>(-1),
                     std::size_t fail_dates_at = MemorySource::kNever) {
  auto memory = std::make_unique<ImportMemory>();
  MemorySource old_dates(dates, dates_piece, fail_dates_at);
  MemoryNewFile new_dates(capacity);
  DiagnosticsLog log;
  RunResult result;
  {
    ImportRun run(old_dates, new_dates, log, *memory);
    result.whole = run.Read_Dates();
    for (const Book& book : books) {
      if (!result.whole) break;
      MemorySource source(book.bytes, 5);
      result.whole = run.Read_Book(book.name, source);
    }
    if (result.whole && run.tally().added > 0) result.whole = run.Finish();
    result.tally = run.tally();
  }
  if (result.whole && result.tally.added > 0) result.dates = new_dates.bytes;
  result.told = log.lines();
  return result;
}

std::string Card(const std::string& name, const std::string& birthday,
                 const std::string& version = "3.0") {
  return "BEGIN:VCARD\r\nVERSION:" + version + "\r\nFN:" + name + "\r\nBDAY:" + birthday +
         "\r\nEND:VCARD\r\n";
}

struct Entry {
  std::string occasion;
  int month, day;
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{" << ::testing::PrintToString(e.occasion) << ", " << e.month << ", " << e.day << "}";
}

class Faults final : public reminder_file::FaultSink {
 public:
  void Found(const reminder_file::Fault& fault) override { kinds.push_back(fault.kind); }
  std::vector<reminder_file::FaultKind> kinds;
};

// The entries of `dates` as the page reads them, with any fault it finds.
std::vector<Entry> Page_Entries(const std::string& dates,
                                std::vector<reminder_file::FaultKind>* faults = nullptr) {
  MemorySource source(dates);
  Faults found;
  reminder_file::ReminderFile file(source, found);
  std::vector<Entry> entries;
  while (const std::optional<reminder_file::Entry> entry = file.Read_Entry()) {
    entries.push_back({std::string(entry->occasion.View()), entry->month, entry->day});
  }
  if (faults != nullptr) *faults = found.kinds;
  return entries;
}

struct DatesCase {
  const char* name;
  std::string dates;
  std::string expected;
};

// The line end of a new dates, and of one that has none: the system's.
const std::string kEnd = shared::kPlatformLineEnd == shared::LineEnd::kLineFeed ? "\n" : "\r\n";

// The records follow dates' bytes as they stand, in its own line ends, before its Ctrl-Z.
TEST(ImportRun, AddsInTheLineEndsOfDates) {
  const std::string jana = "Jana's birthday;4;18";
  const DatesCase cases[] = {
      {"none", "", jana + kEnd},
      {"line feeds", "A;1;2\n", "A;1;2\n" + jana + "\n"},
      {"no last line end", "A;1;2\nB;3;4", "A;1;2\nB;3;4\n" + jana + "\n"},
      {"DOS line ends", "A;1;2\r\nB;3;4\r\n", "A;1;2\r\nB;3;4\r\n" + jana + "\r\n"},
      {"DOS, no last line end", "A;1;2\r\nB;3;4", "A;1;2\r\nB;3;4\r\n" + jana + "\r\n"},
      {"a lone carriage return last", "A;1;2\r\nB;3;4\r", "A;1;2\r\nB;3;4\r\n" + jana + "\r\n"},
      {"white space after the last", "A;1;2\n\n  \t", "A;1;2\n\n  \t\n" + jana + "\n"},
      {"Ctrl-Z", "A;1;2\r\n\x1a", "A;1;2\r\n" + jana + "\r\n\x1a"},
      {"Ctrl-Z and more",
       "A;1;2\x1a"
       "B;;\x1a\nC",
       "A;1;2" + kEnd + jana + kEnd +
           "\x1a"
           "B;;\x1a\nC"},
      {"byte order mark",
       "\xef\xbb\xbf"
       "A;1;2\n",
       "\xef\xbb\xbf"
       "A;1;2\n" +
           jana + "\n"},
      // White space alone would begin the first occasion: it goes, but for a byte order mark.
      {"white space alone", "\n\n \t\n", jana + "\n"},
      {"a mark and white space", "\xef\xbb\xbf\r\n\r\n", "\xef\xbb\xbf" + jana + "\r\n"},
      {"white space before a Ctrl-Z", " \n\x1a\x1a", jana + "\n\x1a\x1a"},
      {"records passed over and joined", "# family\nA;13;2\nB;1;99999\n",
       "# family\nA;13;2\nB;1;99999\n" + jana + "\n"},
  };
  for (const DatesCase& c : cases) {
    for (const std::size_t piece : {MemorySource::kNever, std::size_t{1}, std::size_t{3}}) {
      const RunResult result = Run_Import(c.dates, {{"c.vcf", Card("Jana", "1980-04-18")}}, piece);
      EXPECT_TRUE(result.whole) << c.name;
      EXPECT_EQ(result.dates, c.expected) << c.name << ", pieces of " << piece;
      EXPECT_EQ(result.told, std::vector<std::string>()) << c.name;
    }
  }
}

// Each name in the safe form: the page reads the record, and the one after it, as written.
TEST(ImportRun, WritesNamesThePageReads) {
  const std::pair<std::string, std::string> names[] = {
      {"Smith\\; John", "Smith, John's birthday"},
      {"Smith;John", "Smith,John's birthday"},
      {"Two\\nLines", "Two Lines's birthday"},
      {"Tab\tand\rreturn", "Tab and return's birthday"},
      {"Ctrl-Z\x1a stops", "Ctrl-Z stops's birthday"},
      {"Next\xc2\x85line \xe2\x80\xa8separated", "Next line separated's birthday"},
      {"\xef\xbb\xbf"
       "Marked",
       "Marked's birthday"},
      {"  spaced   out  ", "spaced out's birthday"},
      {"Bell\x07", "Bell's birthday"},
      {"\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xe2\x80\xae",
       "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d "
       "\xe2\x80\xae's birthday"},
  };
  for (const auto& [name, occasion] : names) {
    const std::string vcard = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN;ENCODING=QUOTED-PRINTABLE:" + name +
                              "\r\nBDAY:--0301\r\nEND:VCARD\r\n";
    for (const std::string dates : {"", "A;1;2\n"}) {
      const RunResult result = Run_Import(dates, {{"c.vcf", vcard + Card("After", "--1231")}});
      ASSERT_TRUE(result.whole) << name;
      std::vector<reminder_file::FaultKind> faults;
      std::vector<Entry> expected = {{occasion, 3, 1}, {"After's birthday", 12, 31}};
      if (!dates.empty()) expected.insert(expected.begin(), {"A", 1, 2});
      EXPECT_EQ(Page_Entries(result.dates, &faults), expected) << name;
      EXPECT_EQ(faults.size(), 0u) << name;
    }
  }
  // A page of 1 March lists it, as of a day that is no leap year's too.
  const RunResult result = Run_Import("", {{"c.vcf", Card("Jo;e", "--0229")}});
  EXPECT_NE(testing::Page_For(result.dates, 2027, 3, 1)
                .find("2 29 ---> 0 days before Jo,e's "
                      "birthday\n"),
            std::string::npos);
}

// What dates holds, as the page reads it, is not added again: the same file read twice adds
// nothing, nor does a card that gives a record twice.
TEST(ImportRun, AddsNoRecordTwice) {
  const std::string cards =
      Card("Jana", "1980-04-18") + Card("Jana", "--0418") + Card("Petr", "1980-01-02");
  const RunResult first = Run_Import("", {{"a.vcf", cards}, {"b.vcf", cards}});
  EXPECT_EQ(first.dates, "Jana's birthday;4;18" + kEnd + "Petr's birthday;1;2" + kEnd);
  EXPECT_EQ(first.tally.added, 2u);
  EXPECT_EQ(first.tally.known, 4u);
  const RunResult again = Run_Import(first.dates, {{"a.vcf", cards}});
  EXPECT_TRUE(again.whole);
  EXPECT_EQ(again.tally.added, 0u);
  EXPECT_EQ(again.tally.known, 3u);
  const RunResult as_read =
      Run_Import("Petr's birthday; 01; +2\r\nJana's birthday;4;18", {{"a.vcf", cards}});
  EXPECT_EQ(as_read.tally.added, 0u);
}

// Latin-1 text gets Latin-1, where Latin-1 holds the name; else nothing is added.
TEST(ImportRun, WritesInTheEncodingOfDates) {
  const std::string dates = "Jos\xe9;1;2\n";
  const RunResult latin = Run_Import(dates, {{"c.vcf", Card("M\xc3\xbcller", "--0301")}});
  EXPECT_EQ(latin.dates, dates + "M\xfcller's birthday;3;1\n");
  EXPECT_EQ(Run_Import(latin.dates, {{"c.vcf", Card("M\xc3\xbcller", "--0301")}}).tally.known, 1u);
  const RunResult utf8 = Run_Import("Jos\xc3\xa9;1;2\n", {{"c.vcf", Card("M\xfcller", "--0301")}});
  EXPECT_EQ(utf8.dates, "Jos\xc3\xa9;1;2\nM\xc3\xbcller's birthday;3;1\n");
  for (const std::string name : {"\xc5\x81ukasz", "Euro \xe2\x82\xac"}) {
    const RunResult refused =
        Run_Import(dates, {{"c.vcf", Card("Ada", "--0101") + Card(name, "--0301")}});
    EXPECT_FALSE(refused.whole);
    ASSERT_EQ(refused.told.size(), 1u);
    EXPECT_EQ(refused.told[0],
              "ostrevan: c.vcf:8: dates is not UTF-8 but Latin-1, as \"Jos\\xe9\" "
              "shows, which cannot hold \"" +
                  name + "'s birthday\"; save dates as UTF-8 to add it");
  }
}

// A dates that the page does not read to its end gets nothing, with the page's own line.
TEST(ImportRun, AddsNothingToUnreadDates) {
  const std::pair<std::string, std::string> cases[] = {
      {"Mum;3;4\nTypo;12,3\n",
       "ostrevan: dates:2: no ';' right after the month, found ',' in "
       "\"Typo;12,\"; the records from it on were not read"},
      {"Mum;3;4\nB;3",
       "ostrevan: dates:2: the file ends inside a record, in \"B;3\"; it is not "
       "listed"},
      {std::string("\xff\xfeM\0u\0m\0;\0", 10),
       "ostrevan: dates: the file is UTF-16 text, which is not read; save it as UTF-8"},
  };
  for (const auto& [dates, told] : cases) {
    const RunResult result = Run_Import(dates, {{"c.vcf", Card("Jana", "1980-04-18")}});
    EXPECT_FALSE(result.whole);
    EXPECT_EQ(result.told, std::vector<std::string>{told});
  }
  const RunResult failing =
      Run_Import("Mum;3;4\nDad;5;6\n", {}, MemorySource::kNever, static_cast<std::size_t>(-1), 9);
  EXPECT_FALSE(failing.whole);
  EXPECT_EQ(failing.told.size(), 1u);
}

// A file that cannot be read adds nothing of any file, and says which line to look at.
TEST(ImportRun, TellsWhereAReadFails) {
  const RunResult result =
      Run_Import("", {{"good.vcf", Card("Jana", "1980-04-18")},
                      {"cut.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Petr\r\nBDAY:--0101\r\n"}});
  EXPECT_FALSE(result.whole);
  EXPECT_EQ(result.told,
            std::vector<std::string>{"ostrevan: cut.vcf:1: the file ends inside the VCARD that "
                                     "begins here, before its END:VCARD"});
}

// Past the records it compares, in dates or in what it adds, the run adds nothing.
TEST(ImportRun, FailsPastRecordsItCompares) {
  const std::string cards = Card("A", "--0101") + Card("B", "--0102");
  const std::string past =
      " more than 1500000 different records with those of dates, more than "
      "are compared";
  const std::pair<std::string, std::string> cases[] = {
      {"W;1;1\nX;1;1\nY;1;2\nZ;1;3\n", "ostrevan: dates:" + past},
      {"X;1;1\nY;1;2\nZ;1;3\nX;1;1\n", "ostrevan: c.vcf:3:" + past},
      {"X;1;1\nY;1;2\n", "ostrevan: c.vcf:8:" + past},
  };
  for (const auto& [dates, told] : cases) {
    auto memory = std::make_unique<ImportMemory>();
    MemorySource old_dates(dates);
    MemoryNewFile new_dates;
    DiagnosticsLog log;
    ImportRun run(old_dates, new_dates, log, *memory, ContentLines::kMostKept, 3);
    MemorySource book(cards);
    EXPECT_FALSE(run.Read_Dates() && run.Read_Book("c.vcf", book));
    EXPECT_EQ(log.lines(), std::vector<std::string>{told});
  }
}

// A full disk, at any byte of the new text: the run fails, saying so.
TEST(ImportRun, FailsWhereWritesFail) {
  const std::string dates = "A;1;2\n" + std::string(200000, ' ') + "\x1a" + std::string(70000, 'z');
  // White space alone is written out, then left out, before the first record.
  const std::string white = "\n \t\n";
  const std::pair<std::string, std::size_t> cases[] = {
      {dates, 0},      {dates, 5}, {dates, 150000}, {dates, 200006},
      {dates, 270000}, {white, 0}, {white, 2},
  };
  for (const auto& [text, capacity] : cases) {
    const RunResult result =
        Run_Import(text, {{"c.vcf", Card("Jana", "--0418")}}, MemorySource::kNever, capacity);
    EXPECT_FALSE(result.whole) << capacity;
    EXPECT_EQ(result.told, std::vector<std::string>{"ostrevan: dates: its new text cannot be "
                                                    "written: No space left on device"})
        << capacity;
  }
}

// The calendar ostrevan-ics makes of `dates`; empty where it is not made whole.
std::string Export_Of(const std::string& dates) {
  MemorySource source(dates);
  StringSink calendar;
  DiagnosticsLog log;
  BufferedOutput out(calendar);
  if (ics::Write_Calendar(source, 0, *out, log) != ics::Export::kWhole || !out->Flush()) return "";
  return calendar.bytes();
}

// An export of ostrevan-ics, imported into an empty folder, gives back its records: 29 February
// as 29 February, and the days past a month's end as they were noted.
TEST(ImportRun, GivesBackAnExportsRecords) {
  std::string dates;
  for (const std::string_view line :
       {"Leap day;2;29", "New Year;1;1", "Late January;1;14", "Odd;4;31", "Zero;3;0",
        "Very late;12;40", "Early;2;-3", "Twice;5;5", "Twice;5;5", "Mila's name day;2;8",
        "Ond\xc5\x99"
        "ej, Vera \\ Tomas;7;13"}) {
    dates += std::string(line) + "\r\n";
  }
  const RunResult result = Run_Import("", {{"noted-dates.ics", Export_Of(dates)}});
  ASSERT_TRUE(result.whole) << ::testing::PrintToString(result.told);
  std::vector<Entry> expected = Page_Entries(dates);
  expected.erase(expected.begin() + 8);  // the second "Twice"
  EXPECT_EQ(Page_Entries(result.dates), expected);
  EXPECT_EQ(result.tally.events_not_yearly, 0u);
}

// Of every month, each day the page lists in some year, from well before the month to past the
// year's end: the export of each gives back its own record.
TEST(ImportRun, GivesBackEveryExportedDay) {
  std::string dates;
  std::vector<Entry> expected;
  for (int month = 1; month <= 12; ++month) {
    for (int day = -40; day <= 420; ++day) {
      if (day > 40 && day < 300) day = 300;
      const std::string occasion = "Day " + std::to_string(day) + " of " + std::to_string(month);
      dates += occasion + ";" + std::to_string(month) + ";" + std::to_string(day) + "\n";
      if (!ics::Event_Days(month, day)->empty()) expected.push_back({occasion, month, day});
    }
  }
  const RunResult result = Run_Import("", {{"noted-dates.ics", Export_Of(dates)}});
  ASSERT_TRUE(result.whole) << ::testing::PrintToString(result.told);
  EXPECT_GT(expected.size(), 1000u);
  EXPECT_EQ(Page_Entries(result.dates), expected);
}

}  // namespace
}  // namespace ostrevan::import
