// The quick reading of the usual record held against the rule-by-rule reading of the same text:
// wherever the quick one takes a record, the rules read the same entry from it; and the usual
// run's entry lines, put in place as blocks, held against those written one at a time.
#include "report/usual_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "test_streams.h"

namespace ostrevan::report {
namespace {

using namespace reminder_file;

// Reads the text both ways, with sentinels past its end as the reader puts them; returns whether
// the quick reading took a record.
bool Check_Both_Readings(const std::string& text) {
  PaddedBuffer buffer;
  EXPECT_TRUE(buffer.Resize(text.size(), 0));
  std::memcpy(buffer.data(), text.data(), text.size());
  buffer.End_At(text.size());
  const PaddedText padded = buffer.Text(0, text.size());
  Entry quick{};
  const std::size_t taken = Read_Usual_Record(padded, quick);

  RecordScan scan;
  std::uint64_t examined = 0;
  const ScanOutcome outcome = Scan_Record(padded, true, scan, examined);
  if (taken == 0) return false;
  EXPECT_EQ(outcome, ScanOutcome::kComplete) << ::testing::PrintToString(text);
  if (outcome != ScanOutcome::kComplete) return true;
  EXPECT_EQ(quick.occasion.View(), text.substr(0, scan.separator))
      << ::testing::PrintToString(text);
  EXPECT_EQ(quick.month, scan.month.Value()) << ::testing::PrintToString(text);
  EXPECT_EQ(quick.day, scan.day.Value()) << ::testing::PrintToString(text);
  // The quick reading takes the record and its single line end, and leaves the next record.
  EXPECT_EQ(taken, scan.scanned + 1) << ::testing::PrintToString(text);
  EXPECT_EQ(text[scan.scanned], '\n') << ::testing::PrintToString(text);
  EXPECT_FALSE(taken < text.size() && Is_White_Space(text[taken]))
      << ::testing::PrintToString(text);
  return true;
}

TEST(RecordGrammar, QuickReadingAgrees) {
  const std::vector<std::string> months = {"1",  "12", "9",  "0",  "13",  "123", "",  "x",
                                           " 1", "1 ", "+1", "-1", "\n1", "1\n", "01"};
  const std::vector<std::string> days = {"1", "31", "123", "", "x", "-1", " 2", "2x", ";2"};
  const std::vector<std::string> afters = {"\n", "\n\n", "\n ",       " \n", "",
                                           ";",  "X",    "\nX;1;2\n", "\r\n"};
  int taken = 0;
  for (std::size_t length = 0; length <= 70; ++length) {
    for (const std::string& occasion :
         {std::string(length, 'o'), std::string(length, 'o') + "\nNext",
          "\n" + std::string(length, 'o'), std::string(length, 'o') + ":+*\v"}) {
      for (const std::string& month : months) {
        for (const std::string& day : days) {
          for (const std::string& after : afters) {
            taken += Check_Both_Readings(occasion + ";" + month + ";" + day + after + "N;1;2\n");
          }
        }
      }
    }
  }
  EXPECT_GT(taken, 0) << "the quick reading took no record at all";
}

// A separator at every distance from the record's start, in every 16-byte block of the quick
// reading's look-ahead and just past it.
TEST(RecordGrammar, QuickFindsSeparators) {
  for (std::size_t occasion = 1; occasion <= 66; ++occasion) {
    // Both separators within its reach: the quick reading takes the record, whichever of its
    // blocks they lie in.
    EXPECT_EQ(Check_Both_Readings(std::string(occasion, 'o') + ";1;2\nN;1;2\n"),
              occasion + 2 < kUsualReach)
        << "an occasion of " << occasion;
    EXPECT_EQ(Check_Both_Readings(std::string(occasion, 'o') + ";12;31\nN;1;2\n"),
              occasion + 3 < kUsualReach)
        << "an occasion of " << occasion;
    for (std::size_t extra = 1; extra <= 66; ++extra) {
      std::string text = std::string(occasion, 'o') + ";1;2\nN;1;2\n";
      if (extra < text.size()) text[extra] = ';';
      Check_Both_Readings(text);
      std::string digits =
          std::string(occasion, 'o') + ";" + std::string(extra, '1') + ";2\nN;1;2\n";
      Check_Both_Readings(digits);
    }
  }
}

std::string With_Line_End(std::string_view text, shared::LineEnd line_end) {
  std::string converted;
  for (const char c : text) {
    converted += c == '\n' && line_end != shared::LineEnd::kLineFeed ? "\r\n" : std::string(1, c);
  }
  return converted;
}

// Ten thousand records of every occasion length the quick reading takes, some not listed, and
// records of other forms among them: the page's lines, through buffers whose end and whose room
// for a line fall everywhere, with either line end, are those written one at a time.
TEST(UsualRun, WritesAsOneAtATimeDoes) {
  // Today is 10 April 2026, day 100.
  ListedDates listed(Window{100, 2026, 14});
  std::string dates = "First;4;10\n";
  std::string expected = "4 10 ---> 0 days before First\n";
  for (int i = 0; i < 10000; ++i) {
    const int day = 8 + i % 20;
    const std::string occasion = i % 13 == 0 ? "Two\nlines" + std::string(i % 7, '-')
                                 : i % 17 == 0
                                     ? std::string(70, '.')
                                     : std::string(1 + i % 61, static_cast<char>('a' + i % 26));
    dates += occasion + ";4;" + std::to_string(day) + "\n";
    if (const EntryLead* const lead = listed.Find(4, static_cast<std::int16_t>(day))) {
      expected += std::string(lead->text, lead->length) + occasion + "\n";
    }
  }
  const std::string closing = "*****************************************************\n\f";
  for (const shared::LineEnd line_end :
       {shared::LineEnd::kLineFeed, shared::LineEnd::kCarriageReturnLineFeed}) {
    for (const std::size_t buffer_size :
         {std::size_t{112}, std::size_t{113}, std::size_t{200}, std::size_t{331},
          shared::TextOutput::kDefaultBufferSize}) {
      const testing::PageRun run = testing::Run_Page(dates, 2026, 4, 10, line_end,
                                                     testing::MemorySource::kNever, buffer_size);
      const std::string header_end = With_Line_End(" ---------------------\n", line_end);
      const std::size_t lines_start = run.page.find(header_end) + header_end.size();
      ASSERT_EQ(run.page.substr(lines_start), With_Line_End(expected + closing, line_end))
          << "buffer of " << buffer_size;
    }
  }
}

}  // namespace
}  // namespace ostrevan::report
