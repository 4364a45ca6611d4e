// Entry lines read in chunks on several threads must be those of one pass from the file's start,
// wherever the chunks fall: within records, within line ends, in runs of blank lines, at a Ctrl-Z
// or a read error.
#include "report/entry_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "test_streams.h"

namespace ostrevan::report {
namespace {

using ostrevan::testing::MemorySource;
using ostrevan::testing::StringSink;

// 28 December 2028: day 363 of a leap year.
constexpr Window kDecember28{363, 2028, 14};

struct Written {
  std::string page;
  EntryLinesWritten written;
};

Written Lines_Of(const std::string& dates, const ReadingPlan& plan,
                 std::size_t fail_at = MemorySource::kNever,
                 platform::LineEnd line_end = platform::LineEnd::kLineFeed) {
  MemorySource file(dates, MemorySource::kNever, fail_at);
  StringSink sink;
  platform::TextOutput page(sink, line_end);
  const EntryLinesWritten written = Write_Entry_Lines(file, kDecember28, page, plan);
  EXPECT_TRUE(page.Flush());
  return {sink.bytes(), written};
}

void Expect_Same_In_Chunks(const std::string& dates, std::size_t fail_at = MemorySource::kNever) {
  const Written one_pass = Lines_Of(dates, {1024, 0}, fail_at);
  for (const std::size_t chunk_size : {1, 2, 3, 5, 8, 13, 34, 89, 300, 4096}) {
    for (const unsigned helpers : {1u, 3u}) {
      const Written chunked = Lines_Of(dates, {chunk_size, helpers}, fail_at);
      ASSERT_EQ(chunked.page, one_pass.page)
          << "chunks of " << chunk_size << ", " << helpers << " helpers, failing at " << fail_at;
      ASSERT_EQ(chunked.written.listed_any, one_pass.written.listed_any);
      ASSERT_EQ(chunked.written.read_failed, one_pass.written.read_failed);
    }
  }
}

// Records of every form the reader knows, listed or not, in a fixed pseudo-random order.
std::string Mixed_Records(int count, std::uint32_t seed) {
  static const char* const kForms[] = {
      "Usual;12;30\n",
      "Two digits;12;31\n",
      "Next year;1;5\n",
      "Not listed;6;15\n",
      "Crlf;12;29\r\n",
      "Blank lines after;12;28\n\n\n",
      "  Spaces first;12;30\n",
      "No separator here\n",
      "Across\nlines;1;2\n",
      "Signed;+12; -1\n",
      "Out of range;99999;1\n",
      "Two;12;30 On a line;12;31\n",
      "Spaces after;12;30   \n \n",
      "Carriage\r\rreturns;1;1\n",
      "Day on the next line;12;\n30\n",
  };
  std::string dates;
  std::uint32_t state = seed;
  for (int i = 0; i < count; ++i) {
    state = state * 1103515245 + 12345;
    dates += kForms[(state >> 16) % std::size(kForms)];
  }
  return dates;
}

TEST(ChunkedEntryLines, MatchOnePassOverRecordsOfEveryForm) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) Expect_Same_In_Chunks(Mixed_Records(60, seed));
}

TEST(ChunkedEntryLines, MatchOnePassWhereTheEntriesStop) {
  const std::string before = Mixed_Records(40, 7);
  const std::string after = Mixed_Records(40, 8);
  for (const char* stop : {";empty occasion;12;30\n", "Letters;12;x\n", "Space;12 ;30\n",
                           "Ctrl-Z\x1a;12;30\n", "\x1a"}) {
    Expect_Same_In_Chunks(before + stop + after);
    // A read error past the stop, near it or far from it, is none of the entries' business.
    for (const std::size_t past : {std::size_t{3}, after.size() / 2}) {
      Expect_Same_In_Chunks(before + stop + after, before.size() + std::strlen(stop) + past);
    }
  }
  for (const char* cut : {"Cut", "Cut;", "Cut;12", "Cut;12;", "Cut;12;-", "Cut;12;30"}) {
    Expect_Same_In_Chunks(before + cut);
  }
}

TEST(ChunkedEntryLines, MatchOnePassUpToAReadError) {
  const std::string dates = Mixed_Records(30, 9);
  for (std::size_t fail_at = 0; fail_at <= dates.size(); fail_at += 37) {
    Expect_Same_In_Chunks(dates, fail_at);
  }
}

TEST(ChunkedEntryLines, MatchOnePassThroughRecordsLongerThanManyChunks) {
  const std::string long_occasion(2000, 'o');
  std::string lines_without_separator;
  for (int i = 0; i < 200; ++i) lines_without_separator += "no separator on this line\n";
  Expect_Same_In_Chunks(Mixed_Records(10, 10) + long_occasion + ";12;30\n" + Mixed_Records(10, 11));
  Expect_Same_In_Chunks(Mixed_Records(10, 12) + lines_without_separator + "End;12;31\n" +
                        Mixed_Records(10, 13));
}

TEST(ChunkedEntryLines, MatchOnePassWhereAChunksLinesOutgrowTheirBuffer) {
  // A chunk holds all of its first line, whose entry line is longer than twice the chunk.
  const std::string long_line = std::string(9000, 'o') + ";12;30\n";
  Expect_Same_In_Chunks(long_line + Mixed_Records(300, 15));
  Expect_Same_In_Chunks(Mixed_Records(300, 16) + long_line + Mixed_Records(300, 17));
}

TEST(ChunkedEntryLines, KeepThePlatformLineEnd) {
  const std::string dates = Mixed_Records(50, 14);
  const auto crlf = platform::LineEnd::kCarriageReturnLineFeed;
  const Written one_pass = Lines_Of(dates, {1024, 0}, MemorySource::kNever, crlf);
  EXPECT_NE(one_pass.page.find("\r\n"), std::string::npos);
  EXPECT_EQ(Lines_Of(dates, {16, 2}, MemorySource::kNever, crlf).page, one_pass.page);
}

}  // namespace
}  // namespace ostrevan::report
