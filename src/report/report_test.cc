// The run's failure paths: an unreadable reminder file and a failing standard output.
#include "report/report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "test_streams.h"

namespace ostrevan::report {
namespace {

using ostrevan::testing::MemorySource;
using ostrevan::testing::StringSink;

// Runs the whole page for 28 December 2028 and compares it byte for byte with text assembled here.
// Most cases feed records held in memory, some of them damaged, endless or huge, and check that
// entries before the trouble survive and that the closing matches what was listed. Others make the
// output fail or vary its buffer size, since neither may change the bytes that do get out. The
// last one reads the example file from disk.
constexpr char kBanner[] =
    "Ostrevan - Ver 1.0\n"
    "Copyright (c) 2026 The Ostrevan developers\n"
    "*****************************************************\n"
    "REMINDER OF DATES UPCOMING WITHIN 2 WEEKS FROM NOW...\n"
    "---------------- Today is 12 28 ---------------------\n";
// The fields run year, day, month, so 28 comes before 12.
constexpr platform::date kDecember28{2028, 28, 12};

// Takes an rvalue so that a test can pass a temporary source, which lives until the call ends. The
// page must be flushed before the sink is read, or its tail would still be in the buffer.
std::string Page_From(platform::ByteSource&& dates) {
  StringSink sink;
  testing::DiagnosticsLog log;
  testing::BufferedOutput page(sink);
  EXPECT_TRUE(Write_Reminder_Page(kDecember28, &dates, *page, log));
  EXPECT_TRUE(page->Flush());
  return sink.bytes();
}

// Nothing is read, so the apology and the line for no dates both appear, and the page ends in two
// form feeds.
TEST(ReminderPage, ReportsFailureAtOnce) {
  EXPECT_EQ(Page_From(MemorySource("A;12;30\n", MemorySource::kNever, 0)),
            std::string(kBanner) +
                "Sorry, I can't read dates\n"
                "No noted dates to report...\n"
                "*****************************************************\n\f\f");
}

TEST(ReminderPage, LinesBeforeAReadError) {
  // The first record takes 8 bytes, so byte 10 falls just after "B;". A is listed and B is not,
  // and because one entry was written the page ends in a single form feed.
  EXPECT_EQ(Page_From(MemorySource("A;12;30\nB;12;31\n", 1, 10)),
            std::string(kBanner) +
                "12 30 ---> 2 days before A\n"
                "Sorry, I can't read dates\n"
                "*****************************************************\n\f");
}

// Output that fills part way through the page, in the banner, in the entry lines, at a buffer's
// edge or in the closing: what went out is the page's start, and nothing is offered after that.
TEST(ReminderPage, StopsWhereOutputFails) {
  std::string dates;
  for (int i = 0; i < 300; ++i) dates += "Occasion number " + std::to_string(i) + ";12;30\n";
  const std::string whole = testing::Page_For(dates, 2028, 12, 28);
  // Capacity stays below the page's size, so every round must run out of room; the step of 61
  // moves the failure through banner, entries and closing.
  for (std::size_t capacity = 0; capacity < whole.size(); capacity += 61) {
    for (const std::size_t buffer_size : {std::size_t{256}, std::size_t{4096}}) {
      StringSink sink(capacity);
      testing::DiagnosticsLog log;
      testing::BufferedOutput page(sink, shared::LineEnd::kLineFeed, buffer_size);
      MemorySource source(dates);
      // Still true when the output fails: the result speaks of memory only, and the failed write
      // shows in the flush and the error number.
      EXPECT_TRUE(Write_Reminder_Page(kDecember28, &source, *page, log));
      EXPECT_FALSE(page->Flush());
      EXPECT_EQ(page->Error_Number(), ENOSPC);
      ASSERT_EQ(sink.bytes(), whole.substr(0, capacity)) << "buffer of " << buffer_size;
      EXPECT_EQ(sink.Writes_After_Failing(), 0);
    }
  }
}

// Hostile reminder files: whatever follows, the records before the trouble stay listed and the
// page closes as usual.
constexpr char kListedBefore[] = "12 30 ---> 2 days before Before\n";
constexpr char kListedAfter[] = "12 31 ---> 3 days before After\n";
constexpr char kClosing[] = "*****************************************************\n\f";

std::string Page_For_December_28(const std::string& dates) {
  return testing::Page_For(dates, 2028, 12, 28);
}

TEST(HostileInput, WritesNulBytesAsIs) {
  using namespace std::string_literals;
  // The s suffix keeps the length of the literal; without it the text would end at the first NUL.
  EXPECT_EQ(Page_For_December_28("Nul\0in\0here;12;30\n"s),
            kBanner + "12 30 ---> 2 days before Nul\0in\0here\n"s + kClosing);
}

TEST(HostileInput, KeepsAllBeforeBinary) {
  std::string garbage;
  // A fixed start gives the same bytes on every run, and unsigned overflow wraps by definition, so
  // a failure can be repeated.
  std::uint32_t state = 12345;
  for (int i = 0; i < 256 * 1024; ++i) {
    state = state * 1103515245 + 12345;
    garbage += static_cast<char>(state >> 24);
  }
  const std::string page = Page_For_December_28("Before;12;30\n" + garbage);
  // Only the page's start and end are checked, as the garbage may happen to contain records that
  // are listed. Searching backwards from position 0 can match nowhere but at the start.
  EXPECT_EQ(page.rfind(std::string(kBanner) + kListedBefore, 0), 0u) << page.substr(0, 400);
  EXPECT_TRUE(page.ends_with(kClosing));
}

TEST(HostileInput, PrintsA10MBOccasion) {
  // Far longer than the page's buffer, so this line has to go out in pieces and still arrive
  // whole.
  const std::string occasion(10 * 1024 * 1024, 'o');
  EXPECT_EQ(Page_For_December_28(occasion + ";12;30\nAfter;12;31\n"),
            std::string(kBanner) + "12 30 ---> 2 days before " + occasion + "\n" + kListedAfter +
                kClosing);
}

TEST(HostileInput, PassesOver100000Digits) {
  const std::string digits(100'000, '7');
  // One record has the overlong number as its month, the other as a negative day. Neither is
  // listed, and After shows that reading carries on past both.
  EXPECT_EQ(Page_For_December_28("Before;12;30\nMonth;" + digits + ";1\nDay;12;-" + digits +
                                 "\nAfter;12;31\n"),
            std::string(kBanner) + kListedBefore + kListedAfter + kClosing);
}

// The endless record counts as a failed read, not as memory running out: the page is still
// reported whole, with its apology and closing.
TEST(HostileInput, ReportsTooLargeRecord) {
  // As /dev/zero, or a sparse file, would serve it: a record that never ends.
  EXPECT_EQ(Page_From(testing::EndlessSource("Before;12;30\n", '\0')),
            std::string(kBanner) + kListedBefore + "Sorry, I can't read dates\n" + kClosing);
}

TEST(HostileInput, KeepsAllBeforeCutRecord) {
  const std::string expected = std::string(kBanner) + kListedBefore + kClosing;
  // Each cut leaves the record without a digit for its day. It is dropped without an apology on
  // the page, since the file itself was read to its end.
  for (const std::string cut : {"Cut", "Cut;", "Cut;12", "Cut;12;", "Cut;12;-"}) {
    EXPECT_EQ(Page_For_December_28("Before;12;30\n" + cut), expected) << cut;
  }
}

// Twenty thousand entry lines near their longest, occasions of 56 to 70 bytes around the block
// of 64, through the usual buffer and small ones.
TEST(ReminderPage, ListsLongLinesAnyBuffer) {
  std::string dates, lines;
  for (int i = 0; i < 20000; ++i) {
    std::string occasion = "occasion " + std::to_string(i) + " ";
    // The text before the padding is at most 15 bytes, as in "occasion 19999 ", so the subtraction
    // cannot go below zero.
    occasion += std::string(56 + i % 15 - occasion.size(), '=');
    // Days 28 to 31 give gaps of 0 to 3, so every record is listed.
    const int day = 28 + i % 4;
    dates += occasion + ";12;" + std::to_string(day) + "\n";
    lines += "12 " + std::to_string(day) + " ---> " + std::to_string(day - 28) + " days before " +
             occasion + "\n";
  }
  // The longest line is 25 bytes of lead, 70 of occasion and a line feed, 96 in all, so even the
  // smallest buffer holds it.
  for (const std::size_t buffer_size : {std::size_t{200}, std::size_t{227}, std::size_t{4099},
                                        shared::TextOutput::kDefaultBufferSize}) {
    const testing::PageRun run = testing::Run_Page(dates, 2028, 12, 28, shared::LineEnd::kLineFeed,
                                                   MemorySource::kNever, buffer_size);
    EXPECT_TRUE(run.whole);
    EXPECT_EQ(run.page, kBanner + lines + kClosing) << "buffer of " << buffer_size;
  }
}

TEST(ReminderPage, ListsPagePastItsBuffer) {
  std::string dates, lines;
  for (int i = 0; i < 20000; ++i) {
    const std::string occasion = "occasion " + std::to_string(i) + std::string(i % 7, '+');
    const int day = 28 + i % 4;
    // Every third record is followed by an empty line, which must add nothing to the page.
    dates += occasion + ";12;" + std::to_string(day) + (i % 3 ? "\n" : "\n\n");
    lines += "12 " + std::to_string(day) + " ---> " + std::to_string(day - 28) + " days before " +
             occasion + "\n";
  }
  EXPECT_EQ(testing::Page_For(dates, 2028, 12, 28), kBanner + lines + kClosing);
}

TEST(ReminderPage, ListsExampleEveryDay) {
  std::ifstream file("../../examples/dates", std::ios::binary);
  ASSERT_TRUE(file) << "run from tests/pages";
  const std::string dates(std::istreambuf_iterator<char>(file), {});
  // February has 29 days because the year used below, 2028, is a leap year.
  constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= kDaysInMonth[month - 1]; ++day) {
      // Not finding the phrase means that at least one entry was listed that day.
      EXPECT_EQ(testing::Page_For(dates, 2028, month, day).find("No noted dates"),
                std::string::npos)
          << "nothing listed on " << month << "/" << day;
    }
  }
}

}  // namespace
}  // namespace ostrevan::report
