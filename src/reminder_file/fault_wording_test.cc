// The words told for each fault, made by hand here rather than found by the reader, and how many
// of the faults that do not end the entries are told.
#include "reminder_file/fault_wording.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "reminder_file/reminder_file.h"
#include "test_streams.h"

namespace ostrevan::reminder_file {
namespace {

using namespace std::string_literals;

std::string Words_For(const Fault& fault) {
  Message message;
  Word_Fault(fault, message);
  return std::string(message.View());
}

Fault Stop(FaultKind kind, std::uint64_t line, std::uint64_t fault_line, std::string_view record) {
  Fault fault{.kind = kind, .line = line, .fault_line = fault_line};
  fault.record = record;
  return fault;
}

Fault Passed_Over(FaultKind kind, std::int32_t month, std::int32_t day, std::string_view number) {
  Fault fault{.kind = kind, .line = 7, .fault_line = 7};
  fault.month = month;
  fault.day = day;
  fault.number = number;
  return fault;
}

struct WordingCase {
  Fault fault;
  std::string words;
};

const char kNotRead[] = "; the records from it on were not read";

TEST(Wording, SaysWhatWhereAndInWhat) {
  Fault too_large = Stop(FaultKind::kRecordTooLarge, 3, 3, "");
  too_large.max_record_size = 16 * 1024 * 1024;
  Fault too_large_in_bytes = too_large;
  too_large_in_bytes.max_record_size = 1000;
  Fault read_error{.kind = FaultKind::kReadError};
  read_error.error_number = EIO;
  Fault after_day = Stop(FaultKind::kSeparatorAfterDay, 4, 4, ";");
  after_day.previous = "Vera;12;29";
  Fault lines = Stop(FaultKind::kOccasionOfLines, 1, 3, "");
  lines.occasion = "# Family\n\nMum";
  Fault lines_after_day = lines;
  lines_after_day.previous = "K;12;3";
  // Every byte of a line of 60 escaped: the longest a message gets, still whole.
  const std::string controls = std::string(60, '\x01') + "\x02";
  std::string escaped;
  for (int i = 0; i < 60; ++i) escaped += "\\x01";

  for (const WordingCase& c : {
           WordingCase{Stop(FaultKind::kEmptyOccasion, 2, 2, ";"),
                       "dates:2: the occasion is empty: the record begins with ';'"s + kNotRead},
           WordingCase{after_day,
                       "dates:4: a ';' after the day of \"Vera;12;29\" begins a record with no "
                       "occasion"s +
                           kNotRead},
           WordingCase{Stop(FaultKind::kMonthWithoutDigits, 2, 2, "D;x"),
                       "dates:2: the month has no digits, found 'x' in \"D;x\""s + kNotRead},
           WordingCase{Stop(FaultKind::kNoSeparatorAfterMonth, 5, 6, "B;1\n,"),
                       "dates:5: no ';' right after the month, found ',' on line 6 in "
                       "\"B;1\\n,\""s +
                           kNotRead},
           WordingCase{Stop(FaultKind::kDayWithoutDigits, 2, 3, "Dad;12;\nS"),
                       "dates:2: the day has no digits, found 'S' on line 3 in \"Dad;12;\\nS\""s +
                           kNotRead},
           WordingCase{Stop(FaultKind::kDayWithoutDigits, 1, 1, controls),
                       "dates:1: the day has no digits, found '\\x02' in ...\"" +
                           escaped.substr(4) + "\\x02\"" + kNotRead},
           WordingCase{Stop(FaultKind::kEndsInsideRecord, 9, 10, "B;\n3"),
                       "dates:9: the file ends inside a record, in \"B;\\n3\"; it is not listed"},
           WordingCase{too_large, "dates:3: a record of more than 16 MiB begins here"s + kNotRead},
           WordingCase{too_large_in_bytes,
                       "dates:3: a record of more than 1000 bytes begins here"s + kNotRead},
           WordingCase{read_error, "dates: "s + std::strerror(EIO)},
           WordingCase{lines,
                       "dates:1: a line without ';' joined the record on line 3, in the occasion "
                       "\"# Family\\n\\nMum\""},
           WordingCase{lines_after_day,
                       "dates:1: a line without ';' joined the record on line 3, in the occasion "
                       "\"# Family\\n\\nMum\", which begins right after the day of \"K;12;3\""},
       }) {
    EXPECT_EQ(Words_For(c.fault), c.words);
  }
}

// Two quotes of 60 bytes, each byte written as an escape of four: the longest line told, whole.
TEST(Wording, FitsTheLongestLineWhole) {
  const std::string controls(61, '\x7f');
  Fault lines = Stop(FaultKind::kOccasionOfLines, 12345678901234567890u, 12345678901234567890u, "");
  lines.occasion = controls;
  lines.previous = controls;
  std::string escaped;
  for (int i = 0; i < 60; ++i) escaped += "\\x7f";
  EXPECT_EQ(Words_For(lines),
            "dates:12345678901234567890: a line without ';' joined the record on "
            "line 12345678901234567890, in the occasion ...\"" +
                escaped + "\", which begins right after the day of ...\"" + escaped + "\"");
}

TEST(Wording, HintsAtADayAndMonthSwapped) {
  const std::string swapped = " (day and month swapped?)";
  struct SwapCase {
    std::int32_t month, day;
    bool hinted;
  };
  for (const SwapCase& c : {SwapCase{13, 1, true}, SwapCase{31, 12, true}, SwapCase{25, 12, true},
                            SwapCase{32, 1, false}, SwapCase{0, 5, false}, SwapCase{-3, 5, false},
                            SwapCase{13, 0, false}, SwapCase{13, 13, false}}) {
    const std::string number = std::to_string(c.month);
    EXPECT_EQ(Words_For(Passed_Over(FaultKind::kMonthOutOfRange, c.month, c.day, number)),
              "dates:7: month " + number + " is not 1 to 12" + (c.hinted ? swapped : "") +
                  ": the record is never listed")
        << c.month << " " << c.day;
  }
  EXPECT_EQ(Words_For(Passed_Over(FaultKind::kDayOutOfRange, 12, 40000, "40000")),
            "dates:7: day 40000 lies outside -32768 to 32767: the record is never listed");
}

TEST(Wording, NamesUtf16OverItsFault) {
  const std::string utf16 = "\xff\xfeM\0;\0"s;
  const std::string nuls_between = "M\0u\0m\0;\0"s;
  const std::string nuls_before = "\0M\0u\0m\0;\0"s;
  const std::string few_nuls = "Mu\0;\0"s;
  const std::string told = "dates: the file is UTF-16 text, which is not read; save it as UTF-8";
  Fault fault = Stop(FaultKind::kMonthWithoutDigits, 1, 1, utf16);
  fault.first_record = true;
  EXPECT_EQ(Words_For(fault), told);
  fault.record = nuls_between;
  EXPECT_EQ(Words_For(fault), told);
  fault.record = nuls_before;
  EXPECT_EQ(Words_For(fault), told);
  // Not with a NUL or two in an ordinary first line, nor past the first record.
  fault.record = few_nuls;
  EXPECT_NE(Words_For(fault), told);
  fault.record = nuls_between;
  fault.first_record = false;
  EXPECT_NE(Words_For(fault), told);
}

// What the reader and the words make of `bytes` together, read `piece_size` bytes at a time.
std::vector<std::string> Told_For(const std::string& bytes,
                                  std::size_t piece_size = testing::MemorySource::kNever) {
  testing::MemorySource source(bytes, piece_size);
  testing::DiagnosticsLog log;
  FaultTeller told(log);
  ReminderFile file(source, told);
  testing::Read_Every_Entry(
      file, [](const Entry&) {}, 4);
  return log.lines();
}

// The text as UTF-16 of either byte order, from ASCII, with a byte order mark or without.
std::string Utf16(std::string_view ascii, bool big_endian, bool mark = false) {
  std::string bytes = mark ? (big_endian ? "\xfe\xff" : "\xff\xfe") : "";
  for (const char c : ascii) bytes += big_endian ? "\0"s + c : c + "\0"s;
  return bytes;
}

const std::string kToldUtf16 =
    "ostrevan: dates: the file is UTF-16 text, which is not read; save it as UTF-8";

// Told from the first line alone: every other byte of it NUL, its line feed's other half or
// the next character's counted in, so that a line of one character or none is told too; or a
// byte order mark of UTF-16, whatever follows it. Carriage returns, which the reader drops,
// leave their NULs. A few NULs in a line of plain text are not taken for it. The text is read
// whole and a byte at a time, which must tell the same.
TEST(Wording, TellsUtf16FromTheFirstLine) {
  struct Utf16Case {
    std::string bytes;
    bool utf16;
  };
  const std::string& kTold = kToldUtf16;
  std::vector<Utf16Case> cases;
  for (const bool big_endian : {false, true}) {
    for (const bool mark : {false, true}) {
      for (const std::string_view text :
           {"Mum;1;2\r\nDad;3;4\r\n", "Mum;1;2\nDad;3;4\n", "\r\nMum;1;2\r\n", "\nMum;1;2\n",
            "X\r\nMum;1;2\r\n", "X\nMum;1;2\n", "#\r\nMum;1;2\r\n", "Mum;1;2", ";1;2\n",
            "M;1;2\n"}) {
        cases.push_back({Utf16(text, big_endian, mark), true});
      }
    }
    // With the mark, a first line that has no NULs, here in Cyrillic, and UTF-16's line feed.
    const std::string cyrillic = big_endian ? "\x04\x1f\x04\x40" : "\x1f\x04\x40\x04";
    cases.push_back(
        {Utf16("", big_endian, true) + cyrillic + Utf16(";1;2\r\nA;1;2\r\n", big_endian), true});
    cases.push_back({cyrillic + Utf16(";1;2\r\nA;1;2\r\n", big_endian), false});
    // After the mark, characters whose bytes the reader takes for a Ctrl-Z (U+041A), a line
    // feed (U+040A, U+0A17) or a ';' (U+043B), the first line running on far past them.
    const auto utf16_of = [&](std::initializer_list<char16_t> characters) {
      std::string bytes;
      for (const char16_t c : characters) {
        const char high = static_cast<char>(c >> 8);
        const char low = static_cast<char>(c & 0xff);
        bytes += big_endian ? std::string{high, low} : std::string{low, high};
      }
      return bytes;
    };
    for (const std::string& first_line :
         {utf16_of({u'\u041a'}), utf16_of({u'\u041a', u'\u0430', u'\u0442', u'\u044f'}),
          utf16_of({u'\u040a', u'\u0435', u'\u0433', u'\u043e', u'\u0448'}),
          utf16_of({u'\u0a17', u'\u0a41', u'\u0a30'}), utf16_of({u'\u043b'}),
          utf16_of({u'\u040a'}) + Utf16(std::string(40, 'o'), big_endian)}) {
      cases.push_back(
          {Utf16("", big_endian, true) + first_line + Utf16(";12;25\r\nA;1;2\r\n", big_endian),
           true});
    }
  }
  cases.push_back(
      {"\xff\xfe\x1a\x04;\0"
       "1\0;\0"
       "1\0\r\0\n\0"s,
       true});
  for (const Utf16Case& c : std::initializer_list<Utf16Case>{
           {"A\0;\0 rest of the line, plain text\n"s, false},
           {"A\0;\0\n"s, true},
           {"A\0;\0\nB;1;2\n"s, false},
           // The line stops looking like UTF-16 42 bytes past the fault.
           {"A\0;\0"s + Utf16(std::string(20, 'x'), false) + "plain\n", false},
           {"Mu\0;\0 plain\n"s, false},
           // The mark decides, though what follows it, as Latin-1 text that began with "\xff\xfe"
           // would, is no UTF-16.
           {"\xff\xfeJ\xf6rg;1,2\nAnna;3;4\n", true},
           {"\xfe\xff J\xf6rg;1,2\nAnna;3;4\n", true},
           {"\xff\xfeJ\xf6rg;1,2", true},
           {"\xff\xfe\nAnna;x\n", true},
           {"\xfe\xff\nAnna;x\n", true},
           {"\xff\xfe", true},
           {"\xfe\xff\x1a", true},
           // A line of one byte with a plain one after it; plain text with a typo.
           {"X\nAnna;x\n", false},
           {"\0\nAnna;x\n"s, false},
           {"Anna;x\n", false},
           {";", false},
           // Only the first record is looked at.
           {"A;1;2\n" + Utf16("Mum;1;2\n", false), false},
       }) {
    cases.push_back(c);
  }
  for (const Utf16Case& c : cases) {
    const std::vector<std::string> told = Told_For(c.bytes);
    ASSERT_FALSE(told.empty()) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(told.front() == kTold, c.utf16)
        << ::testing::PrintToString(c.bytes) << ": " << told.front();
    EXPECT_EQ(Told_For(c.bytes, 1), told) << ::testing::PrintToString(c.bytes);
  }
}

// Every character of the Basic Multilingual Plane after a byte order mark, of either byte order,
// as Notepad saves "Катя;12;25" as "Unicode": the mark tells UTF-16, whichever bytes follow it.
TEST(Wording, TellsUtf16AfterByteOrderMark) {
  const std::vector<std::string> told = {kToldUtf16};
  for (const bool big_endian : {false, true}) {
    const std::string mark = Utf16("", big_endian, true);
    const std::string rest = Utf16(";12;25\r\n", big_endian);
    for (char32_t c = 0; c <= 0xffff; ++c) {
      if (c >= 0xd800 && c <= 0xdfff) continue;  // surrogates, no characters of their own
      const char high = static_cast<char>(c >> 8);
      const char low = static_cast<char>(c & 0xff);
      const std::string bytes =
          mark + (big_endian ? std::string{high, low} : std::string{low, high}) + rest;
      ASSERT_EQ(Told_For(bytes), told) << ::testing::PrintToString(bytes);
    }
  }
}

// The character found is shown whole, escaped as the quote escapes it, and the record's text
// with it, however the text came in; a sequence cut short, or none, shows its first byte.
TEST(Wording, ShowsTheCharacterFoundWhole) {
  struct FoundCase {
    std::string bytes;
    std::string told;
  };
  for (const FoundCase& c : std::initializer_list<FoundCase>{
           {"M\xc3\xbcller;12;\xc3\xbc",
            "dates:1: the day has no digits, found '\xc3\xbc' in \"M\xc3\xbcller;12;\xc3\xbc\""},
           {"Typo;12\xe2\x80\x9a"
            "30\n",
            "dates:1: no ';' right after the month, found '\xe2\x80\x9a' in "
            "\"Typo;12\xe2\x80\x9a\""},
           {"A;\xf0\x9f\x8e\x89;1\n",
            "dates:1: the month has no digits, found '\xf0\x9f\x8e\x89' in \"A;\xf0\x9f\x8e\x89\""},
           {"A;1;2\nB;1\xe2\x80\x8b;2\n",
            "dates:2: no ';' right after the month, found '\\u200b' in \"B;1\\u200b\""},
           {"A;1;\xe2\x82", "dates:1: the day has no digits, found '\\xe2' in \"A;1;\\xe2\""},
           {"A;1;\xe2\x82x", "dates:1: the day has no digits, found '\\xe2' in \"A;1;\\xe2\""},
           {"A;\xc2\x85;1", "dates:1: the month has no digits, found '\\xc2' in \"A;\\xc2\""},
           {"A;\xff;1", "dates:1: the month has no digits, found '\\xff' in \"A;\\xff\""},
       }) {
    const std::vector<std::string> expected = {"ostrevan: " + c.told + kNotRead};
    EXPECT_EQ(Told_For(c.bytes), expected) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(Told_For(c.bytes, 1), expected)
        << ::testing::PrintToString(c.bytes) << " a byte at a time";
  }
}

// Of the faults that do not end the entries, five of each kind are told, then how many more.
TEST(FaultTeller, TellsAFewThenHowManyMore) {
  const Fault passed_over = Passed_Over(FaultKind::kMonthOutOfRange, 0, 1, "0");
  Fault lines = Stop(FaultKind::kOccasionOfLines, 7, 8, "");
  lines.occasion = "a\nb";
  const std::string passed_over_told =
      "ostrevan: dates:7: month 0 is not 1 to 12: the record is never listed";
  const std::string lines_told =
      "ostrevan: dates:7: a line without ';' joined the record on line 8, in the occasion "
      "\"a\\nb\"";
  struct CountCase {
    int passed_over, lines;
    std::vector<std::string> summaries;
  };
  for (const CountCase& c :
       {CountCase{5, 5, {}},
        CountCase{6, 0, {"ostrevan: dates: 1 more record was passed over, never to be listed"}},
        CountCase{0, 6, {"ostrevan: dates: 1 more occasion runs over more than one line"}},
        CountCase{30,
                  7,
                  {"ostrevan: dates: 25 more records were passed over, never to be listed",
                   "ostrevan: dates: 2 more occasions run over more than one line"}}}) {
    testing::DiagnosticsLog log;
    FaultTeller told(log);
    for (int i = 0; i < std::max(c.passed_over, c.lines); ++i) {
      if (i < c.passed_over) told.Found(passed_over);
      if (i < c.lines) told.Found(lines);
    }
    // A fault that ends the entries, after them, is told all the same.
    told.Found(Stop(FaultKind::kMonthWithoutDigits, 99, 99, "D;x"));
    told.Entries_Ended();
    std::vector<std::string> expected;
    for (int i = 0; i < std::min(std::max(c.passed_over, c.lines), 5); ++i) {
      if (i < c.passed_over) expected.push_back(passed_over_told);
      if (i < c.lines) expected.push_back(lines_told);
    }
    expected.push_back("ostrevan: dates:99: the month has no digits, found 'x' in \"D;x\""s +
                       kNotRead);
    expected.insert(expected.end(), c.summaries.begin(), c.summaries.end());
    EXPECT_EQ(log.lines(), expected) << c.passed_over << " passed over, " << c.lines << " lines";
  }
}

}  // namespace
}  // namespace ostrevan::reminder_file
