// The record reader, rule by rule, fed whole and in small pieces, and the faults it finds, as data
// and as the lines told of them.
#include "reminder_file/reminder_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reminder_file/fault_wording.h"
#include "test_streams.h"

namespace ostrevan::reminder_file {
namespace {

using ostrevan::testing::MemorySource;
using namespace std::string_literals;

struct ReadEntry {
  std::string occasion;
  int month, day;
  bool operator==(const ReadEntry&) const = default;
};

void PrintTo(const ReadEntry& e, std::ostream* os) {
  *os << "{\"" << e.occasion << "\", " << e.month << ", " << e.day << "}";
}

// A fault as data, with its texts kept.
struct FoundFault {
  FaultKind kind;
  std::uint64_t line, fault_line;
  std::string record, previous;
  bool operator==(const FoundFault&) const = default;
};

void PrintTo(const FoundFault& f, std::ostream* os) {
  *os << "{kind " << static_cast<int>(f.kind) << ", line " << f.line << ", seen on " << f.fault_line
      << ", " << ::testing::PrintToString(f.record) << ", after "
      << ::testing::PrintToString(f.previous) << "}";
}

class FaultLog final : public FaultSink {
 public:
  void Found(const Fault& fault) override {
    EXPECT_EQ(ends_, 0) << "no fault comes after the end of the entries";
    faults_.push_back({fault.kind, fault.line, fault.fault_line, std::string(fault.record),
                       std::string(fault.previous)});
    errors_.push_back(fault.error_number);
  }
  void Entries_Ended() override { ++ends_; }
  const std::vector<FoundFault>& faults() const { return faults_; }
  const std::vector<int>& error_numbers() const { return errors_; }
  int ends() const { return ends_; }

 private:
  std::vector<FoundFault> faults_;
  std::vector<int> errors_;
  int ends_ = 0;
};

// Reads in runs of three usual records at most, so that runs end after three as well as at
// records of other forms.
std::vector<ReadEntry> Read_Entries(ReminderFile& file) {
  std::vector<ReadEntry> entries;
  testing::Read_Every_Entry(
      file,
      [&](const Entry& entry) {
        entries.push_back({std::string(entry.occasion.View()), entry.month, entry.day});
      },
      3);
  return entries;
}

std::vector<ReadEntry> Read_Entries(const std::string& bytes, std::size_t piece_size,
                                    std::size_t buffer_size = ReminderFile::kDefaultBufferSize) {
  MemorySource source(bytes, piece_size);
  FaultLog log;
  ReminderFile file(source, log, buffer_size);
  std::vector<ReadEntry> entries = Read_Entries(file);
  EXPECT_FALSE(file.Failed());
  EXPECT_EQ(file.Text_Ahead().size(), 0u) << "the end of the entries is final";
  EXPECT_FALSE(file.Read_Entry()) << "the end of the entries is final";
  EXPECT_EQ(log.ends(), 1) << "the end of the entries is told once";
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

class Records : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(Records, Read) {
  const ReaderCase& c = GetParam();
  EXPECT_EQ(Read_Entries(c.bytes, MemorySource::kNever), c.entries);
  EXPECT_EQ(Read_Entries(c.bytes, 1), c.entries) << "read a byte at a time";
  // Buffers this small put the edge of the buffer at every place in a record.
  for (std::size_t buffer_size = 1; buffer_size <= 8; ++buffer_size) {
    EXPECT_EQ(Read_Entries(c.bytes, 3, buffer_size), c.entries) << "buffer of " << buffer_size;
  }
}

INSTANTIATE_TEST_SUITE_P(
    , Records,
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
        ReaderCase{"LastWithoutLineEnd", "A;1;2\nB;3;4", {{"A", 1, 2}, {"B", 3, 4}}},
        ReaderCase{"TextAfterDayStartsNext", "X;3;4Y;5;6\n", {{"X", 3, 4}, {"Y", 5, 6}}},
        ReaderCase{"SpaceBefore2ndSepStops", "A;1;2\nX;3 ;4\nB;5;6\n", {{"A", 1, 2}}},
        ReaderCase{"EmptyOccasionStops", "A;1;2\n;3;4\nB;5;6\n", {{"A", 1, 2}}},
        ReaderCase{"LineWithoutSepRunsOn",
                   "A;1;2\nno separator\nB;5;6\n",
                   {{"A", 1, 2}, {"no separator\nB", 5, 6}}},
        ReaderCase{"SignsZerosAndSpaces",
                   "A;+5;-3\nB;010;\n 7\nC;\t\v\f 4;\n\n+09\n",
                   {{"A", 5, -3}, {"B", 10, 7}, {"C", 4, 9}}},
        ReaderCase{"SignWithoutDigitStops", "A;1;2\nB;- 3;4\n", {{"A", 1, 2}}},
        ReaderCase{"DoubleSignStops", "A;1;2\nB;+-3;4\n", {{"A", 1, 2}}},
        ReaderCase{"MonthWithoutDigitStops", "A;1;2\nB;x;4\n", {{"A", 1, 2}}},
        ReaderCase{"HexMonthStops", "A;1;2\nB;0x10;4\n", {{"A", 1, 2}}},
        ReaderCase{"HexDayBeginsNext", "B;3;0x10;7;8\n", {{"B", 3, 0}, {"x10", 7, 8}}},
        ReaderCase{"EndBeforeTheDayStops", "A;1;2\nB;3;", {{"A", 1, 2}}},
        ReaderCase{"EndAfterTheMonthStops", "A;1;2\nB;3", {{"A", 1, 2}}},
        ReaderCase{"LoneFragmentIgnored", "A;1;2\nB\nC\n", {{"A", 1, 2}}},
        ReaderCase{"CarriageReturnsVanish", "A;1;2\r\nB\rC;\r3;4\r\n", {{"A", 1, 2}, {"BC", 3, 4}}},
        ReaderCase{"LeadingSpacesOnlyFirst", "  A;1;2\n  B;3;4\n", {{"  A", 1, 2}, {"B", 3, 4}}},
        ReaderCase{"CtrlZEndsTheData",
                   "A;1;2\nB;3;4\x1a"
                   "5\nC;5;6\n",
                   {{"A", 1, 2}, {"B", 3, 4}}},
        ReaderCase{"NulBytesInOccasion", "A\0B;1;2\n"s, {{"A\0B"s, 1, 2}}},
        ReaderCase{"DaysPast16BitsSkipped",
                   "A;1;32768\nB;1;-32769\nC;1;32767\nD;1;99999999999999999999\nE;2;-32768\n",
                   {{"C", 1, 32767}, {"E", 2, -32768}}},
        // A byte order mark is dropped at the very start alone, and only whole; read a byte at a
        // time, it arrives in pieces.
        ReaderCase{"ByteOrderMarkAtStart",
                   "\xef\xbb\xbf  A;1;2\n\xef\xbb\xbf"
                   "B;3;4\n",
                   {{"  A", 1, 2},
                    {"\xef\xbb\xbf"
                     "B",
                     3, 4}}},
        ReaderCase{"PartOfAByteOrderMark",
                   "\xef\xbb"
                   "A;1;2\n",
                   {{"\xef\xbb"
                     "A",
                     1, 2}}},
        ReaderCase{"SecondByteOrderMark",
                   "\xef\xbb\xbf\xef\xbb\xbf"
                   "A;1;2\n",
                   {{"\xef\xbb\xbf"
                     "A",
                     1, 2}}},
        // Magnitudes that 32 bits would wrap to 2, -2 and 3, inside the 16-bit range.
        ReaderCase{"WrapInto16BitsSkipped",
                   "A;4294967298;1\nB;1;4294967298\nC;1;-4294967298\nD;4294967299;3\nE;12;3\n",
                   {{"E", 12, 3}}},
        ReaderCase{"MonthsPast1To12Skipped",
                   "A;0;1\nB;13;1\nC;-1;1\nD;32768;1\nE;12;3\nF;99;1\nG;1;3\n",
                   {{"E", 12, 3}, {"G", 1, 3}}}),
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

class AmidOthers : public ::testing::TestWithParam<RecordAmidOthers> {};

TEST_P(AmidOthers, Read) {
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
    , AmidOthers,
    ::testing::Values(
        RecordAmidOthers{"OneOrTwoDigits",
                         "A;1;2\nAb;12;3\nAbc;1;23\nAbcd;12;31\n",
                         {{"A", 1, 2}, {"Ab", 12, 3}, {"Abc", 1, 23}, {"Abcd", 12, 31}},
                         false},
        RecordAmidOthers{"DigitsInTheOccasion",
                         "Route 66;1;2\n12;3;4\n1;2;3\n",
                         {{"Route 66", 1, 2}, {"12", 3, 4}, {"1", 2, 3}},
                         false},
        RecordAmidOthers{"DigitsSignsAndZeros",
                         "A;012;4\nB;1;234\nC;01;002\nD;+1;-2\nE;+9;-0\n",
                         {{"A", 12, 4}, {"B", 1, 234}, {"C", 1, 2}, {"D", 1, -2}, {"E", 9, 0}},
                         false},
        RecordAmidOthers{"UnlistedMonthSkipped",
                         "A;0;4\nB;13;4\nC;99;4\nD;123;4\nE;-0;4\nF;12;4\n",
                         {{"F", 12, 4}},
                         false},
        RecordAmidOthers{"SpaceBeforeNumbers",
                         "A; 1;2\nB;1;\t2\nC;\n1;\n2\n",
                         {{"A", 1, 2}, {"B", 1, 2}, {"C", 1, 2}},
                         false},
        RecordAmidOthers{"SpaceAfterTheDay",
                         "A;1;2\n\nB;3;4\n  C;5;6 \nD;7;8\t\n\v\fE;9;10\n",
                         {{"A", 1, 2}, {"B", 3, 4}, {"C", 5, 6}, {"D", 7, 8}, {"E", 9, 10}},
                         false},
        RecordAmidOthers{"TwoRecordsOnALine", "X;3;4Y;5;6\n", {{"X", 3, 4}, {"Y", 5, 6}}, false},
        RecordAmidOthers{
            "LineWithoutSepRunsOn", "no separator\nB;5;6\n", {{"no separator\nB", 5, 6}}, false},
        RecordAmidOthers{"LongOccasion",
                         std::string(150, 'o') + ";7;8\n",
                         {{std::string(150, 'o'), 7, 8}},
                         false},
        RecordAmidOthers{"NulInTheOccasion", "A\0B;1;2\n"s, {{"A\0B"s, 1, 2}}, false},
        // Only at the very start of the file is a byte order mark dropped.
        RecordAmidOthers{"LaterByteOrderMark",
                         "\xef\xbb\xbf"
                         "B;3;4\n",
                         {{"\xef\xbb\xbf"
                           "B",
                           3, 4}},
                         false},
        // Bytes that the quick reading's search takes for a separator at first sight.
        RecordAmidOthers{"BytesLikeASeparator",
                         "a:b*c+d\x1b\ve;1;2\nF;+1;2\nG;1;+2\n",
                         {{"a:b*c+d\x1b\ve", 1, 2}, {"F", 1, 2}, {"G", 1, 2}},
                         false},
        RecordAmidOthers{"OutOfRangeSkipped", "A;99999;1\nB;1;2\n", {{"B", 1, 2}}, false},
        RecordAmidOthers{"SeparatorInOccasion", "A;B;1;2\n", {}, true},
        RecordAmidOthers{"SeparatorFarBack",
                         std::string(70, 'o') + ";" + std::string(70, 'o') + ";1;2\n",
                         {},
                         true},
        RecordAmidOthers{"ThirdNumber", "A;1;2;3\n", {{"A", 1, 2}}, true},
        RecordAmidOthers{"SpaceBefore2ndSep", "A;1 ;2\n", {}, true},
        RecordAmidOthers{"EmptyOccasion", ";1;2\n", {}, true},
        RecordAmidOthers{"MonthWithoutDigits", "A;;2\n", {}, true},
        // Shapes that the quick reading must turn down, as the rules do.
        RecordAmidOthers{"NonDigitMonthByte2", "A;1x;2\n", {}, true},
        RecordAmidOthers{"LineFeedForMonthSep", "A;1\n;2\nB;3;4\n", {}, true},
        RecordAmidOthers{"LineFeedDigitsForSep", "A;1\n2\n", {}, true},
        RecordAmidOthers{"ByteBelowZeroInMonth", "A;1/;5\n", {}, true},
        RecordAmidOthers{"NonDigitDayByte1", "A;1;x2\n", {}, true},
        // The bytes next to white space, a backspace and shift out, are none.
        RecordAmidOthers{"BackspaceBeforeMonth", "A;\b1;2\n", {}, true},
        RecordAmidOthers{"ShiftOutBeforeTheDay",
                         "A;1;\x0e"
                         "2\n",
                         {},
                         true}),
    [](const ::testing::TestParamInfo<RecordAmidOthers>& info) { return info.param.name; });

TEST(Reader, ReadsAcrossBufferEdges) {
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

TEST(Reader, ReadsRecordLargerThanBuffer) {
  const std::string occasion(1'000'003, 'o');
  const std::string zeros(300'000, '0');
  const std::vector<ReadEntry> expected = {{occasion, 12, 25}, {"after", 1, 2}};
  EXPECT_EQ(Read_Entries(occasion + ";" + zeros + "12;" + zeros + "25\nafter;1;2", 65536),
            expected);
}

TEST(Reader, PassesOver100000DigitMonth) {
  const std::vector<ReadEntry> expected = {{"before", 1, 2}, {"after", 3, 4}};
  EXPECT_EQ(Read_Entries("before;1;2\nhuge;" + std::string(100'000, '9') + ";1\nafter;3;4\n",
                         MemorySource::kNever),
            expected);
}

TEST(Reader, StopsAtAReadErrorAndSaysSo) {
  // The error comes inside the second record, after the first digit of its day, and right after
  // its last, which might have had more digits.
  for (std::size_t fail_at : {9, 11, 12}) {
    MemorySource source("A;1;2\nB;3;45\n", MemorySource::kNever, fail_at);
    FaultLog log;
    ReminderFile file(source, log);
    const std::vector<ReadEntry> expected = {{"A", 1, 2}};
    EXPECT_EQ(Read_Entries(file), expected) << "failing at " << fail_at;
    EXPECT_TRUE(file.Failed());
    ASSERT_EQ(log.faults().size(), 1u) << "failing at " << fail_at;
    EXPECT_EQ(log.faults()[0].kind, FaultKind::kReadError);
    EXPECT_EQ(log.error_numbers()[0], EIO);
  }
}

TEST(Reader, LeavesLaterReadErrorUnsaid) {
  const std::string bytes = "A;1;2\nB;x;4\nC;5;6\n";
  const std::vector<ReadEntry> expected = {{"A", 1, 2}};
  MemorySource source(bytes, MemorySource::kNever, 14);
  FaultLog log;
  ReminderFile file(source, log);
  EXPECT_EQ(Read_Entries(file), expected);
  EXPECT_FALSE(file.Failed()) << "the record without a month ended the entries";
  EXPECT_EQ(log.faults(),
            (std::vector<FoundFault>{{FaultKind::kMonthWithoutDigits, 2, 2, "B;x", ""}}));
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

class SizeBound : public ::testing::TestWithParam<OversizeCase> {};

// The record stands after others, and after white space that goes on over several refills or
// right after the day of the record before, which is kept beside it; the buffer is from far
// smaller than the bound to larger than it.
TEST_P(SizeBound, EndsPastIt) {
  const OversizeCase& c = GetParam();
  const std::string after_white_space = "first;3;4\nbefore;1;2\n" + std::string(700, '\n') + " \t";
  const std::string right_after_a_day = "first;3;4\nbefore;1;2";
  for (const auto& [before, line] :
       {std::pair{after_white_space, 703u}, std::pair{right_after_a_day, 2u}})
    for (std::size_t buffer_size :
         {std::size_t{7}, std::size_t{256}, kSmallMaxRecord + 1, 4 * kSmallMaxRecord}) {
      const std::string largest = c.record_of(kSmallMaxRecord);
      ASSERT_EQ(largest.size(), kSmallMaxRecord);
      // Pieces so small that the edges of reads fall everywhere, and one whose read ends right at
      // the record's last byte, or at the byte past it.
      for (const std::size_t piece_size :
           {std::size_t{5}, before.size() + kSmallMaxRecord, before.size() + kSmallMaxRecord + 1}) {
        MemorySource fits(before + largest + "\nafter;3;4\n", piece_size);
        FaultLog log;
        ReminderFile fitting(fits, log, buffer_size, kSmallMaxRecord);
        const std::vector<ReadEntry> entries = Read_Entries(fitting);
        ASSERT_EQ(entries.size(), 4u)
            << "buffer of " << buffer_size << ", pieces of " << piece_size;
        EXPECT_EQ(entries.back(), (ReadEntry{"after", 3, 4}));
        EXPECT_FALSE(fitting.Failed());
        for (const FoundFault& fault : log.faults()) {
          EXPECT_EQ(fault.kind, FaultKind::kOccasionOfLines) << "nothing else is wrong with it";
        }

        MemorySource too_large(before + c.record_of(kSmallMaxRecord + 1) + "\nafter;3;4\n",
                               piece_size);
        FaultLog oversize_log;
        ReminderFile oversize(too_large, oversize_log, buffer_size, kSmallMaxRecord);
        EXPECT_EQ(Read_Entries(oversize),
                  (std::vector<ReadEntry>{{"first", 3, 4}, {"before", 1, 2}}))
            << "buffer of " << buffer_size << ", pieces of " << piece_size;
        EXPECT_TRUE(oversize.Failed()) << "a record past the bound ends the entries as an error";
        ASSERT_EQ(oversize_log.faults().size(), 1u);
        EXPECT_EQ(oversize_log.faults()[0].kind, FaultKind::kRecordTooLarge);
        EXPECT_EQ(oversize_log.faults()[0].line, line);
      }
    }
}

// White space alone is no record however much of it there is, though in front of the first
// record it belongs to its occasion: past the bound it is dropped as it comes, and text after it
// makes a record too large, told on the line where the text begins, the white space alone
// within the bound too.
TEST(Reader, WhiteSpaceAloneIsNoRecord) {
  for (const std::size_t size : {kSmallMaxRecord, kSmallMaxRecord + 1, 3 * kSmallMaxRecord}) {
    std::string white_space(size, '\n');
    for (std::size_t i = 0; i < size; i += 3) white_space[i] = ' ';
    const std::uint64_t text_line = 1 + std::count(white_space.begin(), white_space.end(), '\n');
    for (const std::size_t buffer_size : {std::size_t{7}, 4 * kSmallMaxRecord}) {
      for (const std::size_t piece_size : {std::size_t{5}, MemorySource::kNever}) {
        MemorySource alone(white_space, piece_size);
        FaultLog log;
        ReminderFile file(alone, log, buffer_size, kSmallMaxRecord);
        EXPECT_TRUE(Read_Entries(file).empty());
        EXPECT_FALSE(file.Failed()) << size << " bytes, buffer of " << buffer_size;
        EXPECT_TRUE(log.faults().empty()) << size << " bytes, buffer of " << buffer_size;
        MemorySource before_text(white_space + "A;1;2\n", piece_size);
        FaultLog text_log;
        ReminderFile text_after(before_text, text_log, buffer_size, kSmallMaxRecord);
        EXPECT_TRUE(Read_Entries(text_after).empty());
        EXPECT_TRUE(text_after.Failed());
        EXPECT_EQ(
            text_log.faults(),
            (std::vector<FoundFault>{{FaultKind::kRecordTooLarge, text_line, text_line, "", ""}}))
            << size << " bytes, buffer of " << buffer_size;
      }
    }
  }
}

// A read that ends right at the last byte of a record of exactly the bound leaves it whole in the
// buffer, where more digits might still follow: it is read on, not taken for one too large.
TEST_P(SizeBound, ReadsOnAtIt) {
  const std::string largest = GetParam().record_of(kSmallMaxRecord);
  MemorySource source(largest + "\nafter;3;4\n", kSmallMaxRecord);
  FaultLog log;
  ReminderFile file(source, log, kSmallMaxRecord + 1, kSmallMaxRecord);
  const std::vector<ReadEntry> entries = Read_Entries(file);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries.back(), (ReadEntry{"after", 3, 4}));
  EXPECT_FALSE(file.Failed());
}

INSTANTIATE_TEST_SUITE_P(
    , SizeBound,
    ::testing::Values(
        OversizeCase{"LongOccasion",
                     [](std::size_t size) { return std::string(size - 5, 'o') + ";1;23"; }},
        OversizeCase{"OverLines",
                     [](std::size_t size) {
                       std::string lines(size - 5, '\n');
                       for (std::size_t i = 0; i < lines.size(); i += 2) lines[i] = 'o';
                       return lines + ";1;23";
                     }},
        OversizeCase{"LongMonth",
                     [](std::size_t size) { return "o;" + std::string(size - 5, '0') + "1;2"; }},
        OversizeCase{"SpaceBeforeDay",
                     [](std::size_t size) { return "o;1;" + std::string(size - 5, ' ') + "2"; }},
        OversizeCase{"LongDay",
                     [](std::size_t size) { return "o;1;" + std::string(size - 4, '0'); }}),
    [](const ::testing::TestParamInfo<OversizeCase>& info) { return info.param.name; });

// A record of another form among usual ones, with a separator any distance further on, within
// and past the reach of the usual record's look-ahead: the rule-by-rule reading decides it.
TEST(Reader, StopsAtMalformedRecord) {
  const std::string usual = "A;1;2\nB;3;4\n";
  for (std::size_t distance = 1; distance <= 70; ++distance) {
    const std::string filler(distance, 'x');
    for (const std::string& malformed :
         {";" + filler + ";1;2\n", "C;1" + filler + ";2\n", "C;" + filler + ";2\n",
          "C;1 " + filler + ";2\n", "C;1;" + filler + ";2\n"}) {
      for (const std::size_t buffer_size : {ReminderFile::kDefaultBufferSize, std::size_t{16}}) {
        ASSERT_EQ(
            Read_Entries(usual + malformed + "D;5;6\nE;7;8\n", MemorySource::kNever, buffer_size),
            (std::vector<ReadEntry>{{"A", 1, 2}, {"B", 3, 4}}))
            << ::testing::PrintToString(malformed) << ", buffer of " << buffer_size;
      }
    }
  }
}

// A FIFO may bring a long record in many small pieces; each is read as it comes, and the record
// is still scanned once, not once for every piece, which would take hours here.
TEST(Reader, ReadsLongRecordByteByByte) {
  const std::string occasion(2'000'000, 'o');
  const std::vector<ReadEntry> expected = {{occasion, 1, 2}, {"after", 3, 4}};
  EXPECT_EQ(Read_Entries(occasion + ";\n\n" + std::string(100'000, ' ') + "1;2\nafter;3;4\n", 1),
            expected);
}

TEST(Reader, HoldsNoWhiteSpaceRun) {
  // Far more white space than the bound lets a record hold, before the first record too.
  const std::string blank_lines(50 * kSmallMaxRecord, '\n');
  MemorySource source("A;1;2" + blank_lines + " \t\v\f" + blank_lines + "B;3;4" + blank_lines,
                      4096);
  FaultLog log;
  ReminderFile file(source, log, 64, kSmallMaxRecord);
  EXPECT_EQ(Read_Entries(file), (std::vector<ReadEntry>{{"A", 1, 2}, {"B", 3, 4}}));
  EXPECT_FALSE(file.Failed());
}

TEST(Reader, StopsEndlessRecordAtBound) {
  for (const auto& [prefix, filler] : {std::pair<std::string, char>{"A;1;2\n", '\0'},
                                       {"A;1;2\nB;", '9'},
                                       {"A;1;2\nB;1;", ' '},
                                       {"A;1;2\n", 'x'}}) {
    testing::EndlessSource source(prefix, filler);
    FaultLog log;
    ReminderFile file(source, log, 256, kSmallMaxRecord);
    EXPECT_EQ(Read_Entries(file), (std::vector<ReadEntry>{{"A", 1, 2}})) << int{filler};
    EXPECT_TRUE(file.Failed());
    EXPECT_LE(source.Served(), 2 * kSmallMaxRecord) << int{filler};
  }
}

TEST(Reader, ReadsNothingPastEntries) {
  // Past a Ctrl-Z and past a record that ends the entries, the data never ends: the reader must
  // not go on to look at it.
  for (const std::string stop : {"\x1a", ";empty occasion;1;2\n", "B;x;4\n"}) {
    testing::EndlessSource source("A;1;2\n" + stop, 'x');
    FaultLog log;
    ReminderFile file(source, log, 256);
    EXPECT_EQ(Read_Entries(file), (std::vector<ReadEntry>{{"A", 1, 2}}));
    EXPECT_FALSE(file.Failed());
    EXPECT_LE(source.Served(), 256u);
  }
}

// Serves its bytes, then takes a read past them for one that a FIFO held open would wait at.
class HeldOpenSource final : public platform::ByteSource {
 public:
  explicit HeldOpenSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, bytes_.size() - served_);
    if (count == 0) waited_ = true;
    std::memcpy(buffer, bytes_.data() + served_, count);
    served_ += count;
    return static_cast<std::ptrdiff_t>(count);
  }
  bool Waited() const { return waited_; }

 private:
  std::string bytes_;
  std::size_t served_ = 0;
  bool waited_ = false;
};

// A record that ends the entries, written up to its byte at fault, needs nothing read past it;
// the first record, no more than what tells whether its first line is UTF-16.
TEST(Reader, WaitsForNothingPastFault) {
  for (const std::string& bytes : {"A;x"s, "Typo;12,"s, ";1"s, ";1;2"s, "A\0;\0B\n"s, "A\0;\0\n\0"s,
                                   "A;1;2\n;"s, "A;1;2\nM\0;\0"s, "A;1;2\nB;1;2;"s}) {
    HeldOpenSource source(bytes);
    FaultLog log;
    ReminderFile file(source, log);
    Read_Entries(file);
    EXPECT_EQ(log.faults().size(), 1u) << ::testing::PrintToString(bytes);
    EXPECT_FALSE(source.Waited()) << ::testing::PrintToString(bytes);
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
      records += std::to_string(next(next(8) == 0 ? 1000 : number == 0 ? 14 : 40));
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
    if (*month >= 1 && *month <= 12 && *day >= -32768 && *day <= 32767) {
      entries.push_back(
          {text.substr(at, separator - at), static_cast<int>(*month), static_cast<int>(*day)});
    }
    at = cursor;
  }
  return entries;
}

TEST(Reader, ReadsRandomRecordsByRules) {
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    const std::string bytes = Random_Records(seed);
    const std::vector<ReadEntry> expected = Entries_By_The_Rules(bytes);
    // The usual buffer, which reads most records the quick way, and buffers so small that the
    // first records at least are read rule by rule.
    for (const std::size_t buffer_size :
         {ReminderFile::kDefaultBufferSize, std::size_t{1}, std::size_t{5}}) {
      MemorySource source(bytes);
      FaultLog log;
      ReminderFile file(source, log, buffer_size);
      ASSERT_EQ(Read_Entries(file), expected) << "seed " << seed << ", buffer of " << buffer_size
                                              << ": " << ::testing::PrintToString(bytes);
      ASSERT_FALSE(file.Failed());
    }
  }
}

// What the user is told of a file that is not read in full, of records never listed, and of the
// usual slips: the exact lines, however the file arrives and wherever the buffer's edges fall.
struct ToldCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> told;
};

void PrintTo(const ToldCase& c, std::ostream* os) {
  *os << c.name;
}

class Told : public ::testing::TestWithParam<ToldCase> {};

std::vector<std::string> Told_Of(const std::string& bytes, std::size_t piece_size,
                                 std::size_t buffer_size) {
  MemorySource source(bytes, piece_size);
  testing::DiagnosticsLog log;
  FaultTeller faults(log);
  ReminderFile file(source, faults, buffer_size);
  Read_Entries(file);
  return log.lines();
}

TEST_P(Told, Where) {
  const ToldCase& c = GetParam();
  for (const auto& [piece_size, buffer_size] :
       {std::pair{MemorySource::kNever, ReminderFile::kDefaultBufferSize},
        std::pair{std::size_t{1}, ReminderFile::kDefaultBufferSize},
        std::pair{std::size_t{3}, std::size_t{5}}, std::pair{std::size_t{4093}, std::size_t{64}}}) {
    EXPECT_EQ(Told_Of(c.bytes, piece_size, buffer_size), c.told)
        << "pieces of " << piece_size << ", buffer of " << buffer_size;
  }
}

std::string Lines_Of_Usual_Records(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += "Birthday number " + std::to_string(i) + ";12;25\n";
  return lines;
}

const char kNotRead[] = "; the records from it on were not read";

std::string Repeated(std::string_view text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

INSTANTIATE_TEST_SUITE_P(
    , Told,
    ::testing::Values(
        ToldCase{"WellFormedSaysNothing",
                 "  Anniversary;1;5\nSister's birthday; 12; 30\n\n\nNew Year;\n1;\n1\n",
                 {}},
        ToldCase{"DaysPastMonthEndNothing", "A;4;31\nB;2;30\nC;3;0\nD;1;-5\n", {}},
        ToldCase{"WhiteSpaceOnlySaysNothing", "\n\n \t\n", {}},
        ToldCase{"ByteOrderMarkSaysNothing",
                 "\xef\xbb\xbf"
                 "A;1;2\n",
                 {}},
        ToldCase{"CommaForSeparatorLine2",
                 "Anniversary;1;5\nTypo;12,30\nNew Year;1;1\n",
                 {"ostrevan: dates:2: no ';' right after the month, found ',' in \"Typo;12,\""s +
                  kNotRead}},
        ToldCase{
            "SpaceForSeparatorLine2",
            "Anniversary;1;5\nB 12;30\nNew Year;1;1\n",
            {"ostrevan: dates:2: no ';' right after the month, found '\\n' in \"B 12;30\\n\""s +
             kNotRead}},
        ToldCase{"FaultOnLine5OfCrlfFile",
                 "A;1;1\r\nB;1;2\r\n\r\nC;1;3\r\nD;x;4\r\nE;1;5\r\n",
                 {"ostrevan: dates:5: the month has no digits, found 'x' in \"D;x\""s + kNotRead}},
        ToldCase{"FaultAfterManyLines",
                 Lines_Of_Usual_Records(30000) + "Bad; 1 ;2\n",
                 {"ostrevan: dates:30001: no ';' right after the month, found ' ' in \"Bad; 1 \""s +
                  kNotRead}},
        ToldCase{"RecordAfterManyBlankLines",
                 "A;1;1" + std::string(200000, '\n') + ";1;2\n",
                 {"ostrevan: dates:200001: the occasion is empty: the record begins with ';'"s +
                  kNotRead}},
        ToldCase{"DayWithoutDigits",
                 "A;1;1\nB;2;x\n",
                 {"ostrevan: dates:2: the day has no digits, found 'x' in \"B;2;x\""s + kNotRead}},
        ToldCase{
            "EndInsideARecord",
            "A;1;2\nB;3",
            {"ostrevan: dates:2: the file ends inside a record, in \"B;3\"; it is not listed"}},
        ToldCase{"LastFragmentNoSeparator",
                 "A;1;2\nno separator here\n\n",
                 {"ostrevan: dates:2: the file ends inside a record, in \"no separator here\"; "
                  "it is not listed"}},
        ToldCase{"SeventeenDigitDay",
                 "A;1;12345678901234567\n",
                 {"ostrevan: dates:1: day 12345678901234567 lies outside -32768 to 32767: the "
                  "record is never listed"}},
        ToldCase{"ControlBytesEscaped",
                 "Bell\a\t\"x\\;\x1b[2J\n",
                 {"ostrevan: dates:1: the month has no digits, found '\\x1b' in "
                  "\"Bell\\x07\\t\\\"x\\\\;\\x1b\""s +
                  kNotRead}},
        ToldCase{
            "QuoteAsTheByteFound",
            "A;1;2\nB;'3;4\nC;\"3;4\n",
            {"ostrevan: dates:2: the month has no digits, found '\\'' in \"B;'\""s + kNotRead}},
        // A line of 60 bytes up to the fault shows whole, one of 61 only its end.
        ToldCase{"Line60BytesShowsWhole",
                 std::string(57, 'o') + ";1x\n",
                 {"ostrevan: dates:1: no ';' right after the month, found 'x' in \""s +
                  std::string(57, 'o') + ";1x\"" + kNotRead}},
        ToldCase{"Line61BytesShowsItsEnd",
                 std::string(58, 'o') + ";1x\n",
                 {"ostrevan: dates:1: no ';' right after the month, found 'x' in ...\""s +
                  std::string(57, 'o') + ";1x\"" + kNotRead}},
        // The byte at fault is the last of a full buffer of 64, and what the words look at past it
        // is read on: the rest of the character it begins, and of a first line that may be
        // UTF-16, which here is not.
        ToldCase{"FoundAtFullBuffersEnd",
                 std::string(62, 'o') + ";\xc3\xbc;1\n",
                 {"ostrevan: dates:1: the month has no digits, found '\xc3\xbc' in ...\""s +
                  std::string(57, 'o') + ";\xc3\xbc\"" + kNotRead}},
        ToldCase{"Utf16LikeToFullBuffersEnd",
                 Repeated("o\0"s, 31) + ";\0plain;1\n"s,
                 {"ostrevan: dates:1: the month has no digits, found '\\x00' in ...\""s +
                  Repeated("o\\x00", 29) + ";\\x00\"" + kNotRead}},
        // The cut falls inside a character, of two, three or four bytes: the quote begins after it.
        ToldCase{"LongLineCutIn2ByteChar",
                 Repeated("\xd0\xb6", 30) + ";1x\n",
                 {"ostrevan: dates:1: no ';' right after the month, found 'x' in ...\""s +
                  Repeated("\xd0\xb6", 28) + ";1x\"" + kNotRead}},
        ToldCase{"LongLineCutIn4ByteChar",
                 Repeated("\xf0\x9f\x8e\x82", 15) + ";1x\n",
                 {"ostrevan: dates:1: no ';' right after the month, found 'x' in ...\""s +
                  Repeated("\xf0\x9f\x8e\x82", 14) + ";1x\"" + kNotRead}},
        ToldCase{"LongLineCutIn3ByteChar",
                 Repeated("\xe2\x82\xac", 20) + ";x\n",
                 {"ostrevan: dates:1: the month has no digits, found 'x' in ...\""s +
                  Repeated("\xe2\x82\xac", 19) + ";x\"" + kNotRead}},
        // The quote begins where the record does, after the one before it on the same line.
        ToldCase{"MalformedRecordMidLine",
                 "A;1;2B;x;3\n",
                 {"ostrevan: dates:1: the month has no digits, found 'x' in \"B;x\""s + kNotRead}},
        // U+00A0 and the cake of four bytes stay; U+009B, a C1 control, and \x01 after the cake
        // do not, nor does a right-to-left override.
        ToldCase{"Utf8KeptOverridesEscaped",
                 "Zo\xc3\xab \xc2\xa0\xc2\x9b\xe2\x82\xac\xf0\x9f\x8e\x82\x01\xe2\x80\xae;1;x\n",
                 {"ostrevan: dates:1: the day has no digits, found 'x' in \"Zo\xc3\xab "
                  "\xc2\xa0\\xc2\\x9b\xe2\x82\xac\xf0\x9f\x8e\x82\\x01\\u202e;1;x\""s +
                  kNotRead}},

        // The usual slips: each names the line where the faulty record begins, and the line
        // where the fault was seen when that is a later one.
        ToldCase{"DayLeftOutBeforeNextLine",
                 "Mum;12;29\nDad;12;\nSis;12;31\n",
                 {"ostrevan: dates:2: the day has no digits, found 'S' on line 3 in "
                  "\"Dad;12;\\nS\""s +
                  kNotRead}},
        ToldCase{"MonthLeftOutBeforeBlank",
                 "A;1;2\nB;\n\nC;1;2\n",
                 {"ostrevan: dates:2: the month has no digits, found 'C' on line 4 in "
                  "\"B;\\n\\nC\""s +
                  kNotRead}},
        ToldCase{"MonthOnALaterLine",
                 "A;1;2\nB;\n\n-3;1\n",
                 {"ostrevan: dates:2: month -3 on line 4 is not 1 to 12: the record is never "
                  "listed"}},
        ToldCase{"OccasionOver2LinesAtEnd",
                 "A;1;1\nSister's\nbirthday;12;\n\n",
                 {"ostrevan: dates:2: the file ends inside a record, in "
                  "\"Sister's\\nbirthday;12;\"; it is not listed"}},
        ToldCase{"YearAfterTheDay",
                 "A;1;2\nVera;12;29;1960\nB;1;3\n",
                 {"ostrevan: dates:2: a ';' after the day of \"Vera;12;29\" begins a record with "
                  "no occasion"s +
                  kNotRead}},
        ToldCase{"SeparatorAfterDayAtEnd",
                 "Mum;12;29;",
                 {"ostrevan: dates:1: a ';' after the day of \"Mum;12;29\" begins a record with "
                  "no occasion"s +
                  kNotRead}},
        ToldCase{"SeparatorAfterLongRecord",
                 std::string(70, 'o') + ";1;2;\n",
                 {"ostrevan: dates:1: a ';' after the day of ...\""s + std::string(56, 'o') +
                  ";1;2\" begins a record with no occasion" + kNotRead}},
        ToldCase{
            "SeparatorOnALineOfItsOwn",
            "Mum;12;29\n;12;30\n",
            {"ostrevan: dates:2: the occasion is empty: the record begins with ';'"s + kNotRead}},
        ToldCase{"CommentJoinsNextRecord",
                 "# Family birthdays\nMum;12;29\nDad;1;2\n",
                 {"ostrevan: dates:1: a line without ';' joined the record on line 2, in the "
                  "occasion \"# Family birthdays\\nMum\""}},
        ToldCase{"LetterOForAZero",
                 "K;12;3O\nL;12;30\n",
                 {"ostrevan: dates:1: a line without ';' joined the record on line 2, in the "
                  "occasion \"O\\nL\", which begins right after the day of \"K;12;3\""}},
        ToldCase{"BlanksJoinFirstRecord",
                 "\n\nMum;12;29\n",
                 {"ostrevan: dates:1: a line without ';' joined the record on line 3, in the "
                  "occasion \"\\n\\nMum\""}},
        // Lines counted back from the occasion's last line to the record's first.
        ToldCase{"PassedOverRecordOf4Lines",
                 "A;1;2\nw\nx\ny\nB;13;1\nC;1;2\n",
                 {"ostrevan: dates:2: a line without ';' joined the record on line 5, in the "
                  "occasion \"w\\nx\\ny\\nB\"",
                  "ostrevan: dates:2: month 13 on line 5 is not 1 to 12 (day and month swapped?): "
                  "the record is never listed"}},
        ToldCase{"DayAndMonthSwapped",
                 "Anna;25;12\nBob;13;13\nCarl;32;1\n",
                 {"ostrevan: dates:1: month 25 is not 1 to 12 (day and month swapped?): the "
                  "record is never listed",
                  "ostrevan: dates:2: month 13 is not 1 to 12: the record is never listed",
                  "ostrevan: dates:3: month 32 is not 1 to 12: the record is never listed"}},
        ToldCase{"Utf16LittleEndian",
                 "M\0u\0m\0;\0"
                 "1\0"
                 "2\0;\0"
                 "2\0"
                 "9\0\n\0"s,
                 {"ostrevan: dates: the file is UTF-16 text, which is not read; save it as UTF-8"}},
        ToldCase{"Utf16BigEndianWithItsMark",
                 "\xfe\xff\0M\0;\0"
                 "1\0;\0"
                 "2\0\n"s,
                 {"ostrevan: dates: the file is UTF-16 text, which is not read; save it as UTF-8"}},
        // A first record that looks like UTF-16 but is read on is told as any other.
        ToldCase{"Utf16LikeFirstReadOn",
                 "A\0\n\0B\0;13;1\nC;1;2\n"s,
                 {"ostrevan: dates:1: a line without ';' joined the record on line 2, in the "
                  "occasion \"A\\x00\\n\\x00B\\x00\"",
                  "ostrevan: dates:1: month 13 on line 2 is not 1 to 12 (day and month swapped?): "
                  "the record is never listed"}},
        // Past the first record, the file is not UTF-16, whatever a record holds.
        ToldCase{"NulsBetweenBytesLater",
                 "A;1;2\nM\0u\0m\0;\0"s,
                 {"ostrevan: dates:2: the month has no digits, found '\\x00' in "
                  "\"M\\x00u\\x00m\\x00;\\x00\""s +
                  kNotRead}},
        ToldCase{"Utf16WithoutSeparators",
                 "\xff\xfeM\0u\0m\0\n\0"s,
                 {"ostrevan: dates: the file is UTF-16 text, which is not read; save it as UTF-8"}},
        // A number of 24 characters shows whole, one of 25 only its start.
        ToldCase{"LongNumbersCut",
                 "A;" + std::string(24, '9') + ";1\nB;1;-" + std::string(23, '9') + "\nC;" +
                     std::string(100000, '9') + ";1\n",
                 {"ostrevan: dates:1: month " + std::string(24, '9') +
                      " is not 1 to 12: the record is never listed",
                  "ostrevan: dates:2: day -" + std::string(23, '9') +
                      " lies outside -32768 to 32767: the record is never listed",
                  "ostrevan: dates:3: month " + std::string(24, '9') +
                      "... is not 1 to 12: the record is never listed"}},
        // The white space that the first record begins with belongs to its occasion, but the
        // line named is where its text begins, and the record quoted begins there.
        ToldCase{"PassedOverAfterBlanks",
                 "\n\n  A;13;1\nB;1;2\n",
                 {"ostrevan: dates:1: a line without ';' joined the record on line 3, in the "
                  "occasion \"\\n\\n  A\"",
                  "ostrevan: dates:3: month 13 is not 1 to 12 (day and month swapped?): the record "
                  "is never listed"}},
        ToldCase{"StraySeparatorAfterBlanks",
                 "\n\n  A;1;2;3\n",
                 {"ostrevan: dates:1: a line without ';' joined the record on line 3, in the "
                  "occasion \"\\n\\n  A\"",
                  "ostrevan: dates:3: a ';' after the day of \"A;1;2\" begins a record with no "
                  "occasion"s +
                      kNotRead}},
        // Of the record before a stray ';', 60 bytes show whole and 61 cut, across refills too.
        ToldCase{"StrayAfter60And61Bytes",
                 std::string(55, 'a') + ";1;23\n" + std::string(55, 'b') + ";1;23;\n",
                 {"ostrevan: dates:2: a ';' after the day of \"" + std::string(55, 'b') +
                  ";1;23\" begins a record with no occasion" + kNotRead}},
        ToldCase{"LinesRightAfter61Bytes",
                 std::string(56, 'b') + ";1;23X\nY" + std::string(200, 'o') + ";1;2\n",
                 {"ostrevan: dates:1: a line without ';' joined the record on line 2, in the "
                  "occasion ...\"" +
                  std::string(60, 'o') + "\", which begins right after the day of ...\"" +
                  std::string(55, 'b') + ";1;23\""}},
        ToldCase{"StrayAfter61Bytes",
                 std::string(56, 'b') + ";1;23;\n",
                 {"ostrevan: dates:1: a ';' after the day of ...\"" + std::string(55, 'b') +
                  ";1;23\" begins a record with no occasion" + kNotRead}},
        // The end of the file cuts a record short: 60 bytes of it show whole, 61 cut.
        ToldCase{"EndInside60And61Bytes",
                 "A;1;2\n" + std::string(58, 'o') + ";1",
                 {"ostrevan: dates:2: the file ends inside a record, in \"" + std::string(58, 'o') +
                  ";1\"; it is not listed"}},
        ToldCase{"EndInside61Bytes",
                 "A;1;2\n" + std::string(59, 'o') + ";1",
                 {"ostrevan: dates:2: the file ends inside a record, in ...\"" +
                  std::string(58, 'o') + ";1\"; it is not listed"}}),
    [](const ::testing::TestParamInfo<ToldCase>& info) { return info.param.name; });

// The fault as data: its kind, its lines and its texts, the record before kept across refills.
TEST(Faults, FoundWithLinesAtAnyBufferEnd) {
  struct FaultCase {
    std::string bytes;
    FoundFault fault;
  };
  const std::string long_record = std::string(100, 'o') + ";1;2";
  for (const FaultCase& c : {
           FaultCase{"A;1;2\nDad;12;\n\nSis;1;2\n",
                     {FaultKind::kDayWithoutDigits, 2, 4, "Dad;12;\n\nS", ""}},
           FaultCase{"A;1;2 Vera;12;29;1960\n",
                     {FaultKind::kSeparatorAfterDay, 1, 1, "", "Vera;12;29"}},
           FaultCase{"A;1;2\n\n" + long_record + ";\n",
                     {FaultKind::kSeparatorAfterDay, 3, 3, "",
                      long_record.substr(long_record.size() - 64)}},
           FaultCase{"  \n X;x;2\n", {FaultKind::kMonthWithoutDigits, 2, 2, "X;x", ""}},
           FaultCase{"A;1;2\n  B\n", {FaultKind::kEndsInsideRecord, 2, 2, "B", ""}},
       }) {
    for (const auto& [piece_size, buffer_size] :
         {std::pair{MemorySource::kNever, ReminderFile::kDefaultBufferSize},
          std::pair{std::size_t{1}, std::size_t{1}}, std::pair{std::size_t{7}, std::size_t{5}}}) {
      MemorySource source(c.bytes, piece_size);
      FaultLog log;
      ReminderFile file(source, log, buffer_size);
      Read_Entries(file);
      // Of a record before that is longer, at least its last 64 bytes are kept.
      std::vector<FoundFault> found = log.faults();
      if (found.size() == 1 && found[0].previous.size() > 64) {
        found[0].previous.erase(0, found[0].previous.size() - 64);
      }
      EXPECT_EQ(found, std::vector<FoundFault>{c.fault})
          << ::testing::PrintToString(c.bytes) << ", pieces of " << piece_size << ", buffer of "
          << buffer_size;
      EXPECT_EQ(log.ends(), 1);
    }
  }
}

TEST(Faults, TellEachSkippedAndMultiline) {
  std::string bytes;
  for (int i = 0; i < 20; ++i) bytes += "Day first;25;12\nTwo\nlines;12;25\n";
  MemorySource source(bytes);
  FaultLog log;
  ReminderFile file(source, log);
  EXPECT_EQ(Read_Entries(file).size(), 20u);
  ASSERT_EQ(log.faults().size(), 40u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(log.faults()[2 * i], (FoundFault{FaultKind::kMonthOutOfRange, 3u * i + 1, 3u * i + 1,
                                               "Day first;25;12", ""}));
    EXPECT_EQ(log.faults()[2 * i + 1], (FoundFault{FaultKind::kOccasionOfLines, 3u * i + 2,
                                                   3u * i + 3, "Two\nlines;12;25", ""}));
  }
}

// A record that arrives in many small pieces is still scanned once, not once for every piece.
TEST(Faults, ScanARecordOnce) {
  const std::string bytes = std::string(20'000, 'o') + ";\n" + std::string(20'000, ' ') + "1;\n" +
                            std::string(20'000, '\n') + "2\n";
  for (const std::size_t piece_size : {std::size_t{1}, std::size_t{7}, MemorySource::kNever}) {
    MemorySource source(bytes, piece_size);
    FaultLog log;
    ReminderFile file(source, log, 64);
    EXPECT_EQ(Read_Entries(file).size(), 1u);
    EXPECT_LE(file.Bytes_Examined(), bytes.size()) << "pieces of " << piece_size;
  }
}

// Records that are both joined to a line before them and passed over, after one long occasion
// that makes the buffer large: their lines are counted in time that grows with the file, not
// with the file times the buffer.
TEST(Faults, CountLinesOnceForAllKinds) {
  std::string bytes = std::string(300'000, 'o') + ";1;2\n";
  for (int i = 0; i < 20'000; ++i) bytes += "x\ny;13;1\n";
  MemorySource source(bytes);
  FaultLog log;
  ReminderFile file(source, log);
  EXPECT_EQ(Read_Entries(file).size(), 1u);
  ASSERT_EQ(log.faults().size(), 40'000u);
  EXPECT_EQ(log.faults().back(),
            (FoundFault{FaultKind::kMonthOutOfRange, 40'000, 40'001, "x\ny;13;1", ""}));
  EXPECT_LE(file.Bytes_Counted_For_Lines(), 4 * bytes.size());
}

TEST(Faults, SayWhyAReadFailed) {
  MemorySource source("A;1;2\nB;3;4\n", MemorySource::kNever, 8);
  testing::DiagnosticsLog log;
  FaultTeller faults(log);
  ReminderFile file(source, faults);
  Read_Entries(file);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"ostrevan: dates: " + std::string(std::strerror(EIO))}));
}

}  // namespace
}  // namespace ostrevan::reminder_file
