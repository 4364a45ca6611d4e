// Content lines joined and split, each case read whole, a byte at a time and through blocks of a
// few bytes, as files and pipes hand them over.
#include "import/content_lines.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "test_streams.h"

namespace ostrevan::import {
namespace {

using ostrevan::testing::EndlessSource;
using ostrevan::testing::MemorySource;

// Runs the reader over a table of inputs and compares everything it gives, lines and fault alike,
// with what is expected. Read_All() drives Next() to its end and copies the results into an
// Outcome, which owns its strings and can be compared and printed as a whole. The parameterized
// test repeats each case over several sizes of read and block, so that line ends, folds and marks
// fall on block borders. Separate tests cover the error number, the bound on a line's length and
// the lookup of parameters.
struct Line {
  std::uint64_t line;
  std::string group, name, parameters, value;
  bool cut = false;
  bool operator==(const Line&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Line.
// The strings are printed quoted and escaped, which makes a stray '\r' visible.
void PrintTo(const Line& l, std::ostream* os) {
  *os << "{" << l.line << ", " << ::testing::PrintToString(l.group) << ", " << l.name << ", "
      << ::testing::PrintToString(l.parameters) << ", " << ::testing::PrintToString(l.value)
      << (l.cut ? ", cut" : "") << "}";
}

// The lines read before a fault are kept along with it, so a case also checks that a fault does
// not lose what came earlier. With no fault, the fields after it keep their defaults.
struct Outcome {
  std::vector<Line> lines;
  std::optional<LineFaultKind> fault = {};
  std::uint64_t fault_line = 0;
  std::string fault_text = {};
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << ::testing::PrintToString(o.lines);
  if (o.fault) {
    *os << " then fault " << static_cast<int>(*o.fault) << " on line " << o.fault_line << " "
        << ::testing::PrintToString(o.fault_text);
  }
}

// Sets the folding before the first Next(), so it holds for the first line as well. The two sizes
// set how often blocks end within a line and where a value is cut.
Outcome Read_All(platform::ByteSource& source, std::size_t input_size, std::size_t kept_size,
                 Folding folding, std::uint64_t most_line = ContentLines::kMostLine) {
  std::vector<char> input(input_size), kept(kept_size);
  ContentLines lines(source, input, kept, most_line);
  lines.Set_Folding(folding);
  Outcome outcome;
  while (const std::optional<ContentLine> line = lines.Next()) {
    // Copied at once, because the views last only until the next call of Next().
    outcome.lines.push_back({line->line, std::string(line->group), std::string(line->name),
                             std::string(line->parameters), std::string(line->value), line->cut});
  }
  if (const std::optional<LineFault>& fault = lines.Fault()) {
    outcome.fault = fault->kind;
    outcome.fault_line = fault->line;
    // The text points into `kept`, so it too is copied before the buffers go.
    outcome.fault_text = std::string(fault->text);
  }
  return outcome;
}

struct LinesCase {
  const char* name;
  // A std::string rather than a C string, so that a case can hold NULs. Those that do are built
  // with their length given.
  std::string bytes;
  Outcome expected;
  Folding folding = Folding::kDropOneSpace;
  // Small enough to cut a value. In LongValueCutLineCounted the 17 bytes of "PHOTO;ENCODING=b:"
  // leave 47 of the 64 for the value: the 40 'A's and 7 of the 'B's. The next line is still
  // numbered 3, as the part passed over is counted.
  std::size_t kept = 64;
};

// Line numbers are those of the physical line where each logical line begins, so the line after
// one fold is two further on. Each name becomes part of a test's name, so it must be unique and
// made of letters, digits and underscores.
const LinesCase kCases[] = {
    {"LineEndsOfEitherKind",
     "BEGIN:VCARD\r\nFN:Jana\nEND:VCARD",
     {{{1, "", "BEGIN", "", "VCARD"}, {2, "", "FN", "", "Jana"}, {3, "", "END", "", "VCARD"}}}},
    {"FoldsDropOneSpaceOrTab",
     "FN:Ja\r\n na\r\n\t Nov\r\nNOTE:x\r\n",
     {{{1, "", "FN", "", "Jana Nov"}, {4, "", "NOTE", "", "x"}}}},
    {"Version21FoldsKeepSpace",
     "FN:Jana\r\n Novak\r\n",
     {{{1, "", "FN", "", "Jana Novak"}}},
     Folding::kKeepSpace},
    {"SoftBreaksJoinQuoted",
     "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=4A=C3=BC=\r\n=72gen=\r\nX\r\nN:y\r\n",
     {{{1, "", "FN", ";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE", "=4A=C3=BC=72genX"},
       {4, "", "N", "", "y"}}}},
    {"SoftBreaksOfBareParameter",
     "N;QUOTED-PRINTABLE:a=\nb\n",
     {{{1, "", "N", ";QUOTED-PRINTABLE", "ab"}}}},
    {"SoftBreakAtEndJoinsNone",
     "N;ENCODING=QUOTED-PRINTABLE:a=",
     {{{1, "", "N", ";ENCODING=QUOTED-PRINTABLE", "a"}}}},
    {"LastEqualsOfPlainStays",
     "NOTE:a=\r\nFN:b\r\n",
     {{{1, "", "NOTE", "", "a="}, {2, "", "FN", "", "b"}}}},
    {"BlanksAndMarkPassedOver",
     "\xef\xbb\xbf\r\n\r\n  \r\nBEGIN:VCARD\r\n\r\n",
     {{{4, "", "BEGIN", "", "VCARD"}}}},
    {"MarkBeforeTheFirstLine",
     "\xef\xbb\xbf"
     "BEGIN:VCALENDAR\n",
     {{{1, "", "BEGIN", "", "VCALENDAR"}}}},
    {"GroupsAndQuotedParameters",
     "item1.X-ABDATE;type=pref:2004-06-12\nX-A;LABEL=\"a:b;c\":v:w\n",
     {{{1, "item1", "X-ABDATE", ";type=pref", "2004-06-12"},
       {2, "", "X-A", ";LABEL=\"a:b;c\"", "v:w"}}}},
    {"ReturnsWithinALineStay", "NOTE:a\rb\r\n", {{{1, "", "NOTE", "", "a\rb"}}}},
    {"LongValueCutLineCounted",
     "PHOTO;ENCODING=b:" + std::string(40, 'A') + "\r\n " + std::string(40, 'B') + "\r\nFN:x\r\n",
     {{{1, "", "PHOTO", ";ENCODING=b", std::string(40, 'A') + std::string(7, 'B'), true},
       {3, "", "FN", "", "x"}}}},
    {"UTF16LittleEndian",
     std::string("B\0E\0G\0I\0N\0:\0V\0\r\0\n\0", 18),
     {{}, LineFaultKind::kUtf16, 1}},
    {"UTF16BigEndianMarked", std::string("\xfe\xff\0B\0E", 6), {{}, LineFaultKind::kUtf16, 1}},
    {"UTF16MarkedWithoutNuls", "\xff\xfe\x2d\x4e\r\n", {{}, LineFaultKind::kUtf16, 1}},
    {"NulByteLater",
     std::string("BEGIN:VCARD\nFN:a\nNOTE:\0\n", 24),
     {{{1, "", "BEGIN", "", "VCARD"}, {2, "", "FN", "", "a"}}, LineFaultKind::kNulByte, 3}},
    {"UTF16BigEndianOfANulFirst", std::string("\0B\0E", 4), {{}, LineFaultKind::kUtf16, 1}},
    {"NulsAloneAreNoUtf16", std::string("\0\0x", 3), {{}, LineFaultKind::kNulByte, 1}},
    {"JpegIsNoUtf16",
     std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10),
     {{}, LineFaultKind::kNulByte, 1}},
    {"NotAContentLine",
     "BEGIN:VCARD\nthis is no line\n",
     {{{1, "", "BEGIN", "", "VCARD"}}, LineFaultKind::kNotAContentLine, 2, "this is no line"}},
    // Its colon is where the line before had one, and no part of it.
    {"NoColonAsLongAsLastLine",
     "BEGIN:VCARD\r\nhello\r\n",
     {{{1, "", "BEGIN", "", "VCARD"}}, LineFaultKind::kNotAContentLine, 2, "hello"}},
    {"NameOfOtherCharacters",
     "FULL NAME:x\n",
     {{}, LineFaultKind::kNotAContentLine, 1, "FULL NAME:x"}},
    {"ColonFirst", ":x\n", {{}, LineFaultKind::kNotAContentLine, 1, ":x"}},
    {"NoColonWithinWhatIsKept",
     std::string(70, 'x') + ":y\n",
     {{}, LineFaultKind::kNotAContentLine, 1, std::string(64, 'x')}},
};

class Lines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(Lines, Read) {
  const LinesCase& c = GetParam();
  // Three sizes of piece and five of block make 15 readings of each case, all with the same
  // outcome expected. Blocks of one byte part every "\r\n" and every pair of UTF-16 bytes.
  for (const std::size_t piece : {MemorySource::kNever, std::size_t{1}, std::size_t{3}}) {
    for (const std::size_t input :
         {std::size_t{4096}, std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{8}}) {
      // A new source each time, as a reading uses it up.
      MemorySource source(c.bytes, piece);
      EXPECT_EQ(Read_All(source, input, c.kept, c.folding), c.expected)
          << "pieces of " << piece << ", blocks of " << input;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, Lines, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses the reader directly, since Outcome has no place for the error number.
TEST(ContentLines, TellsReadErrorsNumber) {
  MemorySource source("BEGIN:VCARD\nFN:a", MemorySource::kNever, 14);
  std::vector<char> input(64), kept(64);
  ContentLines lines(source, input, kept);
  // The line before the error is still handed out. The one the error breaks off is not, even if
  // some of it was read.
  ASSERT_TRUE(lines.Next());
  EXPECT_FALSE(lines.Next());
  ASSERT_TRUE(lines.Fault());
  EXPECT_EQ(lines.Fault()->kind, LineFaultKind::kReadError);
  EXPECT_EQ(lines.Fault()->error_number, EIO);
}

// An endless line, of a photo or of bytes that are no line at all, ends the reading at the most
// a line may hold, having kept no more than its start.
TEST(ContentLines, EndsEndlessLineAtBound) {
  for (const std::string prefix : {"PHOTO:", "", "PHOTO:A\r\n"}) {
    EndlessSource source(prefix, prefix.empty() ? 'x' : ' ');
    const Outcome outcome = Read_All(source, 4096, 64, Folding::kDropOneSpace, 100000);
    EXPECT_EQ(outcome.fault, LineFaultKind::kTooLong) << prefix;
    EXPECT_EQ(outcome.fault_line, 1u);
    // The bound is tested once a block. With full blocks of 4096, 24 of them hold 98304 bytes and
    // the 25th brings 102400, past the 100000 allowed and well within this margin.
    EXPECT_LT(source.Served(), 100000u + 2 * 4096);
  }
}

TEST(ContentLines, FindsParamsNamedOrNot) {
  EXPECT_EQ(Find_Parameter(";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE", "encoding"),
            "QUOTED-PRINTABLE");
  EXPECT_EQ(Find_Parameter(";HOME;QUOTED-PRINTABLE", "ENCODING"), "QUOTED-PRINTABLE");
  EXPECT_EQ(Find_Parameter(";X-LABEL=\"a;b\";VALUE=date", "VALUE"), "date");
  EXPECT_EQ(Find_Parameter(";LABEL=\"a;b\"", "LABEL"), "a;b");
  // Values without a name count only if they are a known encoding, so HOME and VOICE are passed
  // over.
  EXPECT_EQ(Find_Parameter(";HOME;VOICE", "ENCODING"), std::nullopt);
  EXPECT_EQ(Find_Parameter("", "CHARSET"), std::nullopt);
}

}  // namespace
}  // namespace ostrevan::import
