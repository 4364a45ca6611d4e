// The record reader, rule by rule, fed whole and in small pieces.
#include "reminder_file/reminder_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "test_streams.h"

namespace ostrevan::reminder_file {
namespace {

using ostrevan::testing::MemorySource;

struct ReadEntry {
  std::string occasion;
  int month, day;
  bool operator==(const ReadEntry&) const = default;
};

void PrintTo(const ReadEntry& e, std::ostream* os) {
  *os << "{\"" << e.occasion << "\", " << e.month << ", " << e.day << "}";
}

// Reads into a room of three entries, so that runs of usual records end at the room's end as
// well as at records of other forms.
std::vector<ReadEntry> Read_Entries(ReminderFile& file) {
  std::vector<ReadEntry> entries;
  Entry room[3];
  for (std::span<const Entry> run; !(run = file.Read_Entries(room)).empty();) {
    for (const Entry& entry : run) {
      entries.push_back({std::string(entry.occasion), entry.month, entry.day});
    }
  }
  return entries;
}

std::vector<ReadEntry> Read_Entries(const std::string& bytes, std::size_t piece_size,
                                    std::size_t buffer_size = ReminderFile::kDefaultBufferSize) {
  MemorySource source(bytes, piece_size);
  ReminderFile file(source, buffer_size);
  std::vector<ReadEntry> entries = Read_Entries(file);
  EXPECT_FALSE(file.Failed());
  Entry room[1];
  EXPECT_TRUE(file.Read_Entries(room).empty()) << "the end of the entries is final";
  return entries;
}

struct ReaderCase {
  const char* name;
  std::string bytes;
  std::vector<ReadEntry> entries;
};

void PrintTo(const ReaderCase& c, std::ostream* os) {
  *os << c.name;
}

class Reader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(Reader, ReadsTheEntries) {
  const ReaderCase& c = GetParam();
  EXPECT_EQ(Read_Entries(c.bytes, MemorySource::kNever), c.entries);
  EXPECT_EQ(Read_Entries(c.bytes, 1), c.entries) << "read a byte at a time";
  // Buffers this small put the edge of the buffer at every place in a record.
  for (std::size_t buffer_size = 1; buffer_size <= 8; ++buffer_size) {
    EXPECT_EQ(Read_Entries(c.bytes, 3, buffer_size), c.entries) << "buffer of " << buffer_size;
  }
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Rules, Reader,
    ::testing::Values(
        ReaderCase{"Example",
                   "Anniversary;1;5\nSister's birthday; 12; 30\n\nNew Year;1;1\n",
                   {{"Anniversary", 1, 5}, {"Sister's birthday", 12, 30}, {"New Year", 1, 1}}},
        ReaderCase{"Empty", "", {}},
        ReaderCase{"CtrlZFirst",
                   "\x1a"
                   "A;1;2\n",
                   {}},
        ReaderCase{"WhiteSpaceOnly", " \t\n\v\f\r\n  ", {}},
        ReaderCase{"LastRecordWithoutLineEnd", "A;1;2\nB;3;4", {{"A", 1, 2}, {"B", 3, 4}}},
        ReaderCase{
            "TextAfterTheDayStartsTheNextRecord", "X;3;4Y;5;6\n", {{"X", 3, 4}, {"Y", 5, 6}}},
        ReaderCase{"SpaceBeforeTheSecondSeparatorStopsTheReading",
                   "A;1;2\nX;3 ;4\nB;5;6\n",
                   {{"A", 1, 2}}},
        ReaderCase{"EmptyOccasionStopsTheReading", "A;1;2\n;3;4\nB;5;6\n", {{"A", 1, 2}}},
        ReaderCase{"LineWithoutSeparatorRunsOn",
                   "A;1;2\nno separator\nB;5;6\n",
                   {{"A", 1, 2}, {"no separator\nB", 5, 6}}},
        ReaderCase{"SignsLeadingZerosAndWhiteSpaceBeforeNumbers",
                   "A;+5;-3\nB;010;\n 7\nC;\t\v\f 4;\n\n+09\n",
                   {{"A", 5, -3}, {"B", 10, 7}, {"C", 4, 9}}},
        ReaderCase{"SignWithoutDigitStopsTheReading", "A;1;2\nB;- 3;4\n", {{"A", 1, 2}}},
        ReaderCase{"DoubleSignStopsTheReading", "A;1;2\nB;+-3;4\n", {{"A", 1, 2}}},
        ReaderCase{"MonthWithoutDigitsStopsTheReading", "A;1;2\nB;x;4\n", {{"A", 1, 2}}},
        ReaderCase{"HexMonthStopsTheReading", "A;1;2\nB;0x10;4\n", {{"A", 1, 2}}},
        ReaderCase{"HexDayBeginsTheNextOccasion", "B;3;0x10;7;8\n", {{"B", 3, 0}, {"x10", 7, 8}}},
        ReaderCase{"DataEndingBeforeTheDayStopsTheReading", "A;1;2\nB;3;", {{"A", 1, 2}}},
        ReaderCase{"DataEndingAfterTheMonthStopsTheReading", "A;1;2\nB;3", {{"A", 1, 2}}},
        ReaderCase{"FragmentAfterTheLastRecordIsIgnored", "A;1;2\nB;3", {{"A", 1, 2}}},
        ReaderCase{"CarriageReturnsVanish", "A;1;2\r\nB\rC;\r3;4\r\n", {{"A", 1, 2}, {"BC", 3, 4}}},
        ReaderCase{"LeadingSpacesStayOnlyInTheFirstOccasion",
                   "  A;1;2\n  B;3;4\n",
                   {{"  A", 1, 2}, {"B", 3, 4}}},
        ReaderCase{"CtrlZEndsTheData",
                   "A;1;2\nB;3;4\x1a"
                   "5\nC;5;6\n",
                   {{"A", 1, 2}, {"B", 3, 4}}},
        ReaderCase{"NulBytesBelongToTheOccasion", "A\0B;1;2\n"s, {{"A\0B"s, 1, 2}}},
        ReaderCase{"NumbersOutsideSixteenBitsArePassedOver",
                   "A;32768;1\nB;1;-32769\nC;-32768;32767\nD;1;99999999999999999999\nE;2;3\n",
                   {{"C", -32768, 32767}, {"E", 2, 3}}}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

// Records amid many others, as in a long file, where they are read a block of text at a time:
// each case stands after a record of every length up to more than a block, so that each of its
// bytes falls at every place in a block, and before enough records for a block or two more.
struct RecordAmidOthers {
  const char* name;
  std::string bytes;
  std::vector<ReadEntry> entries;
  bool ends_the_entries;
};

void PrintTo(const RecordAmidOthers& c, std::ostream* os) {
  *os << c.name;
}

class ReaderAmidOthers : public ::testing::TestWithParam<RecordAmidOthers> {};

TEST_P(ReaderAmidOthers, ReadsTheEntries) {
  const RecordAmidOthers& c = GetParam();
  const std::string after = "after, one of several;12;31\n";
  for (std::size_t before_length = 1; before_length <= 140; ++before_length) {
    const ReadEntry before{std::string(before_length, 'b'), 1, 1};
    std::string bytes = before.occasion + ";1;1\n" + c.bytes;
    std::vector<ReadEntry> expected = {before};
    expected.insert(expected.end(), c.entries.begin(), c.entries.end());
    for (int i = 0; i < 5; ++i) {
      bytes += after;
      if (!c.ends_the_entries) expected.push_back({"after, one of several", 12, 31});
    }
    for (std::size_t buffer_size : {ReminderFile::kDefaultBufferSize, std::size_t{100}}) {
      ASSERT_EQ(Read_Entries(bytes, MemorySource::kNever, buffer_size), expected)
          << "after a record of " << before_length << " bytes, buffer of " << buffer_size;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ReaderAmidOthers,
    ::testing::Values(
        RecordAmidOthers{"OneOrTwoDigits",
                         "A;1;2\nAb;12;3\nAbc;1;23\nAbcd;12;31\n",
                         {{"A", 1, 2}, {"Ab", 12, 3}, {"Abc", 1, 23}, {"Abcd", 12, 31}},
                         false},
        RecordAmidOthers{"DigitsInTheOccasion",
                         "Route 66;1;2\n12;3;4\n1;2;3\n",
                         {{"Route 66", 1, 2}, {"12", 3, 4}, {"1", 2, 3}},
                         false},
        RecordAmidOthers{"MoreDigitsSignsAndZeros",
                         "A;123;4\nB;1;234\nC;01;002\nD;+1;-2\nE;-0;+0\n",
                         {{"A", 123, 4}, {"B", 1, 234}, {"C", 1, 2}, {"D", 1, -2}, {"E", 0, 0}},
                         false},
        RecordAmidOthers{"WhiteSpaceBeforeNumbers",
                         "A; 1;2\nB;1;\t2\nC;\n1;\n2\n",
                         {{"A", 1, 2}, {"B", 1, 2}, {"C", 1, 2}},
                         false},
        RecordAmidOthers{"WhiteSpaceAfterTheDay",
                         "A;1;2\n\nB;3;4\n  C;5;6 \nD;7;8\t\n\v\fE;9;10\n",
                         {{"A", 1, 2}, {"B", 3, 4}, {"C", 5, 6}, {"D", 7, 8}, {"E", 9, 10}},
                         false},
        RecordAmidOthers{"TwoRecordsOnALine", "X;3;4Y;5;6\n", {{"X", 3, 4}, {"Y", 5, 6}}, false},
        RecordAmidOthers{"LineWithoutSeparatorRunsOn",
                         "no separator\nB;5;6\n",
                         {{"no separator\nB", 5, 6}},
                         false},
        RecordAmidOthers{"LongOccasion",
                         std::string(150, 'o') + ";7;8\n",
                         {{std::string(150, 'o'), 7, 8}},
                         false},
        RecordAmidOthers{"NulInTheOccasion", "A\0B;1;2\n"s, {{"A\0B"s, 1, 2}}, false},
        RecordAmidOthers{"OutOfRangeIsPassedOver", "A;99999;1\nB;1;2\n", {{"B", 1, 2}}, false},
        RecordAmidOthers{"SeparatorInTheOccasion", "A;B;1;2\n", {}, true},
        RecordAmidOthers{"SeparatorFarBackInALongOccasion",
                         std::string(70, 'o') + ";" + std::string(70, 'o') + ";1;2\n",
                         {},
                         true},
        RecordAmidOthers{"ThirdNumber", "A;1;2;3\n", {{"A", 1, 2}}, true},
        RecordAmidOthers{"SpaceBeforeTheSecondSeparator", "A;1 ;2\n", {}, true},
        RecordAmidOthers{"EmptyOccasion", ";1;2\n", {}, true},
        RecordAmidOthers{"MonthWithoutDigits", "A;;2\n", {}, true}),
    [](const ::testing::TestParamInfo<RecordAmidOthers>& info) { return info.param.name; });

TEST(Reader, ReadsRecordsAcrossTheEdgesOfItsBuffer) {
  std::string bytes;
  std::vector<ReadEntry> expected;
  for (int i = 0; bytes.size() < 600 * 1024; ++i) {
    const ReadEntry entry{"occasion number " + std::to_string(i), 1 + i % 12, -9999 + i % 20000};
    bytes += entry.occasion + ";" + std::to_string(entry.month) + ";" + std::to_string(entry.day) +
             (i % 2 ? "\r\n" : "\n");
    expected.push_back(entry);
  }
  for (std::size_t piece : {std::size_t{4093}, MemorySource::kNever}) {
    EXPECT_EQ(Read_Entries(bytes, piece), expected) << "pieces of " << piece;
  }
}

TEST(Reader, ReadsARecordLargerThanItsBuffer) {
  const std::string occasion(1'000'003, 'o');
  const std::string zeros(300'000, '0');
  const std::vector<ReadEntry> expected = {{occasion, 12, 25}, {"after", 1, 2}};
  EXPECT_EQ(Read_Entries(occasion + ";" + zeros + "12;" + zeros + "25\nafter;1;2", 65536),
            expected);
}

TEST(Reader, PassesOverAMonthOfAHundredThousandDigits) {
  const std::vector<ReadEntry> expected = {{"before", 1, 2}, {"after", 3, 4}};
  EXPECT_EQ(Read_Entries("before;1;2\nhuge;" + std::string(100'000, '9') + ";1\nafter;3;4\n",
                         MemorySource::kNever),
            expected);
}

TEST(Reader, StopsAtAReadErrorAndSaysSo) {
  // The error comes inside the second record, and right after its day, which might have had more
  // digits.
  for (std::size_t fail_at : {9, 11}) {
    MemorySource source("A;1;2\nB;3;45\n", MemorySource::kNever, fail_at);
    ReminderFile file(source);
    const std::vector<ReadEntry> expected = {{"A", 1, 2}};
    EXPECT_EQ(Read_Entries(file), expected) << "failing at " << fail_at;
    EXPECT_TRUE(file.Failed());
  }
}

TEST(Reader, LeavesAReadErrorPastWhereTheEntriesStoppedUnsaid) {
  const std::string bytes = "A;1;2\nB;x;4\nC;5;6\n";
  const std::vector<ReadEntry> expected = {{"A", 1, 2}};
  MemorySource source(bytes, MemorySource::kNever, 14);
  ReminderFile file(source);
  EXPECT_EQ(Read_Entries(file), expected);
  EXPECT_FALSE(file.Failed()) << "the record without a month ended the entries";
}

// A small bound on a record's size, so that its edges are quick to reach.
constexpr std::size_t kSmallMaxRecord = 1000;

struct OversizeCase {
  const char* name;
  // Makes a record that holds `size` bytes of text, up to its day's last digit.
  std::string (*record_of)(std::size_t size);
};

void PrintTo(const OversizeCase& c, std::ostream* os) {
  *os << c.name;
}

class RecordSizeBound : public ::testing::TestWithParam<OversizeCase> {};

TEST_P(RecordSizeBound, ReadsARecordUpToTheBoundAndEndsTheEntriesPastIt) {
  const OversizeCase& c = GetParam();
  const std::string before = "before;1;2\n";
  for (std::size_t buffer_size : {std::size_t{7}, std::size_t{256}, kSmallMaxRecord + 1}) {
    const std::string largest = c.record_of(kSmallMaxRecord);
    ASSERT_EQ(largest.size(), kSmallMaxRecord);
    MemorySource fits(before + largest + "\nafter;3;4\n", 5);
    ReminderFile fitting(fits, buffer_size, kSmallMaxRecord);
    const std::vector<ReadEntry> entries = Read_Entries(fitting);
    ASSERT_EQ(entries.size(), 3u) << "buffer of " << buffer_size;
    EXPECT_EQ(entries.back(), (ReadEntry{"after", 3, 4}));
    EXPECT_FALSE(fitting.Failed());

    MemorySource too_large(before + c.record_of(kSmallMaxRecord + 1) + "\nafter;3;4\n", 5);
    ReminderFile oversize(too_large, buffer_size, kSmallMaxRecord);
    EXPECT_EQ(Read_Entries(oversize), (std::vector<ReadEntry>{{"before", 1, 2}}))
        << "buffer of " << buffer_size;
    EXPECT_TRUE(oversize.Failed()) << "a record past the bound ends the entries as an error";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Parts, RecordSizeBound,
    ::testing::Values(
        OversizeCase{"LongOccasion",
                     [](std::size_t size) { return std::string(size - 5, 'o') + ";1;23"; }},
        OversizeCase{"OccasionOfLines",
                     [](std::size_t size) {
                       std::string lines(size - 5, '\n');
                       for (std::size_t i = 0; i < lines.size(); i += 2) lines[i] = 'o';
                       return lines + ";1;23";
                     }},
        OversizeCase{"LongMonth",
                     [](std::size_t size) { return "o;" + std::string(size - 5, '0') + "1;2"; }},
        OversizeCase{"WhiteSpaceBeforeTheDay",
                     [](std::size_t size) { return "o;1;" + std::string(size - 5, ' ') + "2"; }},
        OversizeCase{"LongDay",
                     [](std::size_t size) { return "o;1;" + std::string(size - 4, '0'); }}),
    [](const ::testing::TestParamInfo<OversizeCase>& info) { return info.param.name; });

TEST(Reader, HoldsNoRunOfWhiteSpaceBetweenRecords) {
  // Far more white space than the bound lets a record hold, before the first record too.
  const std::string blank_lines(50 * kSmallMaxRecord, '\n');
  MemorySource source("A;1;2" + blank_lines + " \t\v\f" + blank_lines + "B;3;4" + blank_lines,
                      4096);
  ReminderFile file(source, 64, kSmallMaxRecord);
  EXPECT_EQ(Read_Entries(file), (std::vector<ReadEntry>{{"A", 1, 2}, {"B", 3, 4}}));
  EXPECT_FALSE(file.Failed());
}

TEST(Reader, StopsReadingAnEndlessRecordAtTheBound) {
  for (const auto& [prefix, filler] : {std::pair<std::string, char>{"A;1;2\n", '\0'},
                                       {"A;1;2\nB;", '9'},
                                       {"A;1;2\nB;1;", ' '},
                                       {"A;1;2\n", 'x'}}) {
    testing::EndlessSource source(prefix, filler);
    ReminderFile file(source, 256, kSmallMaxRecord);
    EXPECT_EQ(Read_Entries(file), (std::vector<ReadEntry>{{"A", 1, 2}})) << int{filler};
    EXPECT_TRUE(file.Failed());
    EXPECT_LE(source.Served(), 2 * kSmallMaxRecord) << int{filler};
  }
}

TEST(Reader, ReadsNothingPastTheEndOfTheEntries) {
  // Past a Ctrl-Z and past a record that ends the entries, the data never ends: the reader must
  // not go on to look at it.
  for (const std::string stop : {"\x1a", ";empty occasion;1;2\n", "B;x;4\n"}) {
    testing::EndlessSource source("A;1;2\n" + stop, 'x');
    ReminderFile file(source, 256);
    EXPECT_EQ(Read_Entries(file), (std::vector<ReadEntry>{{"A", 1, 2}}));
    EXPECT_FALSE(file.Failed());
    EXPECT_LE(source.Served(), 256u);
  }
}

// Records made at random from the pieces that the usual record's quick reading must tell apart:
// occasions of every length up to past the reach of its look-ahead, with digits, separators' near
// misses, line feeds and white space in them; numbers of one to three digits, signed or not, with
// white space before them; and every kind of white space or text after the day.
std::string Random_Records(std::uint32_t seed) {
  std::uint32_t state = seed;
  const auto next = [&state](std::uint32_t below) {
    state = state * 1664525 + 1013904223;
    return (state >> 8) % below;
  };
  static const char* const kOccasionBytes[] = {"a",  "Z",  "7", "12", " ",
                                               "\t", "\n", "'", "\v", "-"};
  static const char* const kBeforeNumber[] = {"", "", "", "", " ", "\n", "+", "-", "0", " +"};
  static const char* const kAfterDay[] = {"\n",  "\n", "\n",   "\n",   "\n\n", "\n ", "\n\t",
                                          " \n", "",   "\r\n", "\n\v", "\n\f", "\n;", "\nx"};
  std::string records;
  for (int i = 0, count = 1 + next(40); i < count; ++i) {
    const std::size_t length = 1 + next(next(4) == 0 ? 120 : 40);
    for (std::size_t j = 0; j < length; ++j)
      records += kOccasionBytes[next(std::size(kOccasionBytes))];
    records += ';';
    for (int number = 0; number < 2; ++number) {
      records += kBeforeNumber[next(std::size(kBeforeNumber))];
      records += std::to_string(next(next(8) == 0 ? 1000 : 40));
      if (number == 0) records += ';';
    }
    records += kAfterDay[next(std::size(kAfterDay))];
  }
  return records;
}

// The entries of `bytes` by the record's rules taken one at a time, as plainly as they can be
// written, to hold the reader against.
std::vector<ReadEntry> Entries_By_The_Rules(const std::string& bytes) {
  std::string text;
  for (const char c : bytes.substr(0, bytes.find('\x1a'))) {
    if (c != '\r') text += c;
  }
  const auto white = [&](std::size_t at) {
    return at < text.size() && std::string_view(" \t\n\v\f").find(text[at]) != std::string::npos;
  };
  const auto digit = [&](std::size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
  };
  // White space, a sign, digits: the number's value, capped far outside 16 bits, or none.
  const auto number = [&](std::size_t& at) -> std::optional<long> {
    while (white(at)) ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    if (!digit(at)) return std::nullopt;
    long value = 0;
    for (; digit(at); ++at) value = std::min(value * 10 + (text[at] - '0'), 1'000'000L);
    return negative ? -value : value;
  };
  std::vector<ReadEntry> entries;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t separator = text.find(';', at);
    if (separator == std::string::npos || separator == at) break;
    std::size_t cursor = separator + 1;
    const std::optional<long> month = number(cursor);
    if (!month || cursor >= text.size() || text[cursor] != ';') break;
    ++cursor;
    const std::optional<long> day = number(cursor);
    if (!day) break;
    while (white(cursor)) ++cursor;
    if (*month >= -32768 && *month <= 32767 && *day >= -32768 && *day <= 32767) {
      entries.push_back(
          {text.substr(at, separator - at), static_cast<int>(*month), static_cast<int>(*day)});
    }
    at = cursor;
  }
  return entries;
}

TEST(Reader, ReadsRandomRecordsAsTheRulesSayWhateverItsBuffer) {
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    const std::string bytes = Random_Records(seed);
    const std::vector<ReadEntry> expected = Entries_By_The_Rules(bytes);
    // The usual buffer, which reads most records the quick way, and buffers so small that the
    // first records at least are read rule by rule.
    for (const std::size_t buffer_size :
         {ReminderFile::kDefaultBufferSize, std::size_t{1}, std::size_t{5}}) {
      MemorySource source(bytes);
      ReminderFile file(source, buffer_size);
      ASSERT_EQ(Read_Entries(file), expected) << "seed " << seed << ", buffer of " << buffer_size
                                              << ": " << ::testing::PrintToString(bytes);
      ASSERT_FALSE(file.Failed());
    }
  }
}

}  // namespace
}  // namespace ostrevan::reminder_file
