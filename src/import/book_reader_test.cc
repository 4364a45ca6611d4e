// Whole files of cards and events, in the forms address books and calendars write, and the
// records, the counts and the faults each gives.
#include "import/book_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "test_streams.h"

namespace ostrevan::import {
namespace {

using ostrevan::testing::MemorySource;

// Gives whole files, as strings of bytes, to a BookReader and compares the records, the counts of
// what was left out and the fault with those expected. Most files stand in one table, built with
// helpers that wrap lines in a card, calendar or event, and one parameterised test reads them in
// pieces of several sizes. Three tests after it set up what the table cannot: a short limit on
// kept lines, a card with more labels than are kept, and a sink that refuses.
struct Found {
  std::string name;
  Occasion occasion;
  int month, day;
  bool operator==(const Found&) const = default;
};

void PrintTo(const Found& f, std::ostream* os) {
  // Indexed by the value of Occasion, so the words must stand in the order of its enumerators.
  const char* const kinds[] = {"birthday", "anniversary", "summary"};
  *os << "{" << ::testing::PrintToString(f.name) << " " << kinds[static_cast<int>(f.occasion)]
      << " " << f.month << "/" << f.day << "}";
}

// A sink that keeps what it is given, in order, and can be made to refuse. The name is copied into
// a string, since the view points into a buffer that the next card clears.
class Collected final : public RecordSink {
 public:
  // The default is the largest size_t, a count no test reaches, so a sink made without an argument
  // refuses nothing.
  explicit Collected(std::size_t refuse_after = static_cast<std::size_t>(-1))
      : refuse_after_(refuse_after) {}
  bool Add(std::string_view name, Occasion occasion, MonthDay date, std::uint64_t) override {
    // Asked before the record is kept: with `refuse_after` 1 the first record is taken and the
    // second refused.
    if (found.size() == refuse_after_) return false;
    found.push_back({std::string(name), occasion, date.month, date.day});
    return true;
  }
  std::vector<Found> found;

 private:
  std::size_t refuse_after_;
};

constexpr Occasion kBirthday = Occasion::kBirthday;
constexpr Occasion kAnniversary = Occasion::kAnniversary;
constexpr Occasion kSummary = Occasion::kSummary;

// The counts of a Tally under short names, all 0 unless named, so that a case writes down just the
// ones it expects.
struct LeftOut {
  std::uint64_t without_date = 0, without_name = 0, unread = 0, not_yearly = 0, no_summary = 0;
  bool operator==(const LeftOut&) const = default;
};

void PrintTo(const LeftOut& l, std::ostream* os) {
  *os << "{without date " << l.without_date << ", without name " << l.without_name << ", unread "
      << l.unread << ", not yearly " << l.not_yearly << ", no summary " << l.no_summary << "}";
}

// One file and what reading it must give. The defaults stand for a reading without a fault and
// with nothing left out. `found` is checked beside a fault too, and then holds the records added
// before it.
struct BookCase {
  const char* name;
  std::string bytes;
  std::vector<Found> found;
  LeftOut left_out = {};
  std::optional<BookFaultKind> fault = std::nullopt;
  std::uint64_t fault_line = 0;
};

std::string Card(const std::string& lines, const std::string& version = "3.0") {
  return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + lines + "END:VCARD\r\n";
}

std::string Calendar(const std::string& events) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n" + events + "END:VCALENDAR\r\n";
}

std::string Event(const std::string& lines) {
  return "BEGIN:VEVENT\r\nUID:1@x\r\nDTSTAMP:20240101T000000Z\r\n" + lines + "END:VEVENT\r\n";
}

// Some cases need counting. In WhatIsLeftOut the five unread dates are one of Circa, three of Year
// and one of Moon; No Date and Labelled are the two without a date, as a date labelled otherwise
// than an anniversary is not counted as unread. In EvolutionNextcloudTwice one anniversary is
// written four times and gives one record. In EventsThatAreNoRecord the events from Timed to Two
// rules are the eight not yearly, the next two lack a summary, and neither the moved event nor the
// VTODO is counted. Records are expected in the order the sink gets them.
const BookCase kCases[] = {
    {"GoogleContacts",
     Card(
         "FN:Jana Nov\xc3\xa1kov\xc3\xa1\r\nN:Nov\xc3\xa1kov\xc3\xa1;Jana;;;\r\nBDAY:1980-04-18\r\n"
         "item1.X-ABDATE:2004-06-12\r\nitem1.X-ABLabel:_$!<Anniversary>!$_\r\n"
         "item2.X-ABDATE:2010-01-01\r\nitem2.X-ABLabel:Graduation\r\n") +
         Card("FN:Petr\r\nBDAY:--0229\r\n"),
     {{"Jana Nov\xc3\xa1kov\xc3\xa1", kBirthday, 4, 18},
      {"Jana Nov\xc3\xa1kov\xc3\xa1", kAnniversary, 6, 12},
      {"Petr", kBirthday, 2, 29}}},
    {"AppleLabelAndNoYear",
     Card("N:Cruz;Dad;;;\r\nFN:Dad\r\nitem3.X-ABLabel:_$!<Anniversary>!$_\r\n"
          "ITEM3.X-ABDATE;type=pref:2019-05-01\r\nBDAY;X-APPLE-OMIT-YEAR=1604:1604-07-19\r\n"
          "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ\r\n SkZJRg==\r\n"),
     {{"Dad", kBirthday, 7, 19}, {"Dad", kAnniversary, 5, 1}}},
    {"ICloudValueDate",
     Card("FN:Tom Berger\r\nBDAY;VALUE=date:1979-03-08\r\n"),
     {{"Tom Berger", kBirthday, 3, 8}}},
    {"VersionFourAndThunderbird",
     Card("FN:Ada\r\nBDAY:--0418\r\nANNIVERSARY;VALUE=DATE:20100612\r\n", "4.0") +
         Card("FN:Grace\r\nBDAY;VALUE=DATE:19061209\r\n", "4.0"),
     {{"Ada", kBirthday, 4, 18}, {"Ada", kAnniversary, 6, 12}, {"Grace", kBirthday, 12, 9}}},
    {"EvolutionNextcloudTwice",
     Card(
         "FN:Eva\r\nX-EVOLUTION-ANNIVERSARY:2004-06-12\r\nANNIVERSARY:20040612\r\n"
         "ITEM1.X-ABDATE;VALUE=DATE-AND-OR-TIME:20040612\r\nITEM1.X-ABLABEL:_$!<Anniversary>!$_\r\n"
         "X-ANNIVERSARY;VALUE=DATE:20040612\r\n"),
     {{"Eva", kAnniversary, 6, 12}}},
    {"KAddressBook",
     Card("FN:Karl\r\nBDAY:1975-02-03\r\nX-KADDRESSBOOK-X-Anniversary:2020-11-11\r\n"
          "X-KADDRESSBOOK-X-SpousesName:Eva\r\n"),
     {{"Karl", kBirthday, 2, 3}, {"Karl", kAnniversary, 11, 11}}},
    {"OutlookVersionTwoOne",
     Card("N;LANGUAGE=de;CHARSET=Windows-1252:M\xfcller;J\xfcrgen\r\n"
          "FN;CHARSET=Windows-1252:J\xfcrgen M\xfcller\r\nBDAY:19700102\r\n"
          "X-MS-ANNIVERSARY:20010915\r\nPHOTO;TYPE=JPEG;ENCODING=BASE64:\r\n"
          "  /9j/4AAQSkZJRgABAQEAYABgAAD\r\n  /2wBDAAgGBgcGBQgHBwcJCQgKDAkK\r\n\r\n",
          "2.1"),
     {{"J\xc3\xbcrgen M\xc3\xbcller", kBirthday, 1, 2},
      {"J\xc3\xbcrgen M\xc3\xbcller", kAnniversary, 9, 15}}},
    {"AndroidQuotedPrintable",
     Card(
         "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=4C=C3=B3pez;=41=6E=61=20=4D=61=72=C3=\r\n"
         "=AD=61;;;\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=41=6E=61=20=4D=61=72=C3=AD=\r\n"
         "=61=20=4C=C3=B3=70=65=7A\r\nBDAY:1985-04-12\r\n"
         "X-ANDROID-CUSTOM:vnd.android.cursor.item/contact_event;2010-06-01;1;;;;;;;;;;;;;\r\n"
         "X-ANDROID-CUSTOM:vnd.android.cursor.item/contact_event;2013-01-01;0;Perso;;;;;;;;;;;;\r\n"
         "X-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;Ana;1;;;;;;;;;;;;;\r\n",
         "2.1") +
         Card("FN:Luis\r\nX-ANDROID-CUSTOM:vnd.android.cursor.item/"
              "contact_event;1990-02-03;3;;;\r\n",
              "2.1"),
     {{"Ana Mar\xc3\xad"
       "a L\xc3\xb3pez",
       kBirthday, 4, 12},
      {"Ana Mar\xc3\xad"
       "a L\xc3\xb3pez",
       kAnniversary, 6, 1},
      {"Luis", kBirthday, 2, 3}}},
    {"QuotedPrintableOfLatin1",
     Card("N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen;;;\r\n"
          "FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:J=FCrgen M=\r\n=FCller=0D=0AJr.\r\n"
          "BDAY:19700102\r\n",
          "2.1"),
     {{"J\xc3\xbcrgen M\xc3\xbcller\r\nJr.", kBirthday, 1, 2}}},
    {"FoldsOfEachVersion",
     Card("FN:Jan\r\n Smith\r\nBDAY:1980-01-01\r\n", "2.1") +
         Card("FN:Ann\r\n e\r\nBDAY:1980-01-02\r\n"),
     {{"Jan Smith", kBirthday, 1, 1}, {"Anne", kBirthday, 1, 2}}},
    {"NameFromNThenOrg",
     Card("N:Nov\\;\xc3\xa1k;Jana;Marie;Dr.;Jr.\r\nBDAY:1980-01-01\r\n") +
         Card("FN:\r\nORG:Acme\\, Inc.;Sales\r\nBDAY:1980-01-02\r\n") +
         Card("N:;;;;\r\nBDAY:1980-01-03\r\n"),
     {{" Dr. Jana Marie Nov;\xc3\xa1k Jr.", kBirthday, 1, 1}, {" Acme, Inc.", kBirthday, 1, 2}},
     {.without_name = 1}},
    {"WhatIsLeftOut",
     Card("FN:No Date\r\nNOTE:none\r\n") + Card("FN:Circa\r\nBDAY;VALUE=text:circa 1800\r\n") +
         Card("FN:Year\r\nBDAY:1980\r\nANNIVERSARY:--06\r\nX-MS-ANNIVERSARY:2001-02-30\r\n") +
         Card("FN:Moon\r\nBDAY;CALSCALE=chinese:19800418\r\n") +
         Card("FN:Labelled\r\nitem1.X-ABDATE:2010-01-01\r\nitem1.X-ABLabel:_$!<Other>!$_\r\n"),
     {},
     {.without_date = 2, .unread = 5}},
    {"AgentCardPassedOver",
     Card("FN:Boss\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Assistant\r\nBDAY:1990-01-01\r\nEND:VCARD\r\n"
          "BDAY:1960-05-05\r\n",
          "2.1"),
     {{"Boss", kBirthday, 5, 5}}},
    {"BirthdayCalendarEvents",
     Calendar(Event("DTSTART;VALUE=DATE:20240418\r\nDTEND;VALUE=DATE:20240419\r\n"
                    "RRULE:FREQ=YEARLY\r\nSUMMARY:Jana's birthday\r\n") +
              Event("DTSTART;VALUE=DATE:19720229\r\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\r\n"
                    "SUMMARY:\xf0\x9f\x8e\x82 Petr (1972)\r\nTRANSP:TRANSPARENT\r\n") +
              Event("DTSTART:19700612\r\nRRULE:FREQ=YEARLY;INTERVAL=1;BYMONTH=6;BYMONTHDAY=12;"
                    "UNTIL=21000101;WKST=MO\r\nSUMMARY;LANGUAGE=en:Our\\, wedding\\; day\r\n"
                    "BEGIN:VALARM\r\nTRIGGER:-PT15M\r\nSUMMARY:Alarm\r\nDESCRIPTION:x\r\n"
                    "END:VALARM\r\n")),
     {{"Jana's birthday", kSummary, 4, 18},
      {"\xf0\x9f\x8e\x82 Petr (1972)", kSummary, 2, 29},
      {"Our, wedding; day", kSummary, 6, 12}}},
    {"EventsThatAreNoRecord",
     Calendar(
         "BEGIN:VTIMEZONE\r\nTZID:X\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
         "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n" +
         Event("DTSTART;TZID=X:20240418T090000\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Timed\r\n") +
         Event("DTSTART;VALUE=DATE:20240418\r\nSUMMARY:Once\r\n") +
         Event("DTSTART;VALUE=DATE:20240418\r\nRRULE:FREQ=MONTHLY\r\nSUMMARY:Monthly\r\n") +
         Event("DTSTART;VALUE=DATE:20240418\r\nRRULE:FREQ=YEARLY;INTERVAL=2\r\nSUMMARY:Odd\r\n") +
         Event("DTSTART;VALUE=DATE:20240418\r\nRRULE:FREQ=YEARLY;BYDAY=MO\r\nSUMMARY:Mondays\r\n") +
         Event("DTSTART;VALUE=DATE:20240418\r\nRRULE:FREQ=YEARLY;BYMONTH=5\r\nSUMMARY:May\r\n") +
         Event("DTSTART;VALUE=DATE:20240418\r\nRRULE:FREQ=YEARLY;BYMONTHDAY=-1\r\nSUMMARY:L\r\n") +
         Event("DTSTART;VALUE=DATE:20240418\r\nRRULE:FREQ=YEARLY\r\nRRULE:FREQ=YEARLY;BYMONTH="
               "5\r\nSUMMARY:Two rules\r\n") +
         Event("DTSTART;VALUE=DATE:20240418\r\nRRULE:FREQ=YEARLY\r\n") +
         Event("DTSTART;VALUE=DATE:20240418\r\nRRULE:FREQ=YEARLY\r\nSUMMARY: \\n \r\n") +
         Event("RECURRENCE-ID;VALUE=DATE:20250418\r\nDTSTART;VALUE=DATE:20250419\r\n"
               "SUMMARY:Moved\r\n") +
         "BEGIN:VTODO\r\nDTSTART;VALUE=DATE:20240418\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Do\r\n"
         "END:VTODO\r\n"),
     {},
     {.not_yearly = 8, .no_summary = 2}},
    {"CardsAndCalendarsMixed",
     Card("FN:A\r\nBDAY:--0101\r\n") +
         Calendar(Event("DTSTART;VALUE=DATE:20240102\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:B\r\n")),
     {{"A", kBirthday, 1, 1}, {"B", kSummary, 1, 2}}},
    {"Empty", "\r\n\r\n", {}, {}, BookFaultKind::kEmpty, 0},
    {"Neither", "FN:x\r\nBEGIN:VCARD\r\n", {}, {}, BookFaultKind::kNeither, 1},
    {"NeitherOfAnotherComponent", "\r\nBEGIN:VTODO\r\n", {}, {}, BookFaultKind::kNeither, 2},
    {"TextIsNoContentLine",
     "Name,Birthday\r\nJana,1980-04-18\r\n",
     {},
     {},
     BookFaultKind::kNotAContentLine,
     1},
    {"LineOutsideTheCards",
     Card("FN:A\r\nBDAY:--0101\r\n") + "FN:B\r\n",
     {{"A", kBirthday, 1, 1}},
     {},
     BookFaultKind::kOutside,
     6},
    {"EndOfNothing",
     Card("FN:A\r\n") + "END:VCARD\r\n",
     {},
     {.without_date = 1},
     BookFaultKind::kEndUnbegun,
     5},
    {"EndOfAnotherComponent",
     "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nEND:VCALENDAR\r\n",
     {},
     {},
     BookFaultKind::kEndMismatch,
     3},
    {"CardCutOff",
     Card("FN:A\r\nBDAY:--0101\r\n") + "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:B\r\nBDAY:--0102",
     {{"A", kBirthday, 1, 1}},
     {},
     BookFaultKind::kCutOff,
     6},
    {"TooDeep",
     "BEGIN:VCALENDAR\r\nBEGIN:A\r\nBEGIN:A\r\nBEGIN:A\r\nBEGIN:A\r\nBEGIN:A\r\nBEGIN:A\r\nBEGIN:"
     "A\r\nBEGIN:A\r\n",
     {},
     {},
     BookFaultKind::kTooDeep,
     9},
    {"CharsetNotRead",
     Card("FN;CHARSET=SHIFT_JIS:\x93\x8c\r\nBDAY:--0101\r\n", "2.1"),
     {},
     {},
     BookFaultKind::kCharset,
     3},
    {"EncodingNotRead",
     Card("FN;ENCODING=BASE64:SmFuYQ==\r\nBDAY:--0101\r\n", "2.1"),
     {},
     {},
     BookFaultKind::kEncoding,
     3},
    {"SummaryOfCharsetNotRead",
     Calendar(Event("DTSTART;VALUE=DATE:20240102\r\nSUMMARY;CHARSET=KOI8-R:x\r\n")),
     {},
     {},
     BookFaultKind::kCharset,
     8},
};

class Books : public ::testing::TestWithParam<BookCase> {};

// Every case is read three times, and the outcome must not depend on how the bytes arrive.
TEST_P(Books, Read) {
  const BookCase& c = GetParam();
  // On the heap, since the input buffer alone is 64 KiB.
  auto memory = std::make_unique<BookMemory>();
  // One reader serves all three readings, so the second and third also show that nothing is left
  // from the one before, even where that one ended with a card still open.
  BookReader reader(*memory);
  // Pieces of one and of seven bytes part line ends, folds and characters of several bytes between
  // two reads.
  for (const std::size_t piece : {MemorySource::kNever, std::size_t{1}, std::size_t{7}}) {
    MemorySource source(c.bytes, piece);
    Collected collected;
    // Made anew for each reading, as the reader adds to the counts it is given and does not clear
    // them.
    Tally tally;
    const std::optional<BookFault> fault = reader.Read(source, collected, tally);
    EXPECT_EQ(collected.found, c.found) << "pieces of " << piece;
    // The order here must follow the fields of LeftOut. Gathered in one value, the counts are
    // compared at once and printed by name where they differ.
    EXPECT_EQ((LeftOut{tally.contacts_without_date, tally.contacts_without_name, tally.dates_unread,
                       tally.events_not_yearly, tally.events_without_summary}),
              c.left_out);
    // Comparing optionals fails both for a fault that was not expected and for an expected one
    // that did not come.
    EXPECT_EQ(fault ? std::optional(fault->kind) : std::nullopt, c.fault);
    EXPECT_EQ(fault ? fault->line : 0, c.fault_line);
  }
}

// GoogleTest takes letters, digits and underscores in these names and wants them unique, which
// binds the `name` of every case.
INSTANTIATE_TEST_SUITE_P(, Books, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A property that is read must not be taken from a line cut short, while one that is passed over
// may be of any length.
TEST(BookReader, TellsOfNamePastALine) {
  auto memory = std::make_unique<BookMemory>();
  // 32 characters are kept of a line. "item1.FN:" and 40 letters make 49, so the line is cut, yet
  // the longest start, "item1.X-ABDATE:", is 15 and is kept whole.
  BookReader reader(*memory, 32);
  for (const std::string property : {"FN", "N", "BDAY", "X-ABDATE"}) {
    // The group is there for X-ABDATE, which the card passes over without one; the other three are
    // read with or without it.
    MemorySource source(Card("item1." + property + ":" + std::string(40, 'x') + "\r\n"));
    Collected collected;
    Tally tally;
    const std::optional<BookFault> fault = reader.Read(source, collected, tally);
    // Ends the test here if there is no fault, since the lines below look into it.
    ASSERT_TRUE(fault) << property;
    EXPECT_EQ(fault->kind, BookFaultKind::kTooLong);
    // The name is told without its group.
    EXPECT_EQ(fault->text, property);
    EXPECT_EQ(fault->line, 3u);
  }
  // The photo's line is cut too, but the card does not read PHOTO and so asks nothing of it. FN
  // and BDAY fit in 32 characters and give their record, from a reader that has just ended in four
  // faults.
  MemorySource photo(Card("PHOTO:" + std::string(4000, 'A') + "\r\nFN:A\r\nBDAY:--0101\r\n"));
  Collected collected;
  Tally tally;
  EXPECT_FALSE(reader.Read(photo, collected, tally));
  EXPECT_EQ(collected.found, (std::vector<Found>{{"A", kBirthday, 1, 1}}));
}

// A card's first 16 labels and dates are kept: labels past them name nothing, and memory stays
// the same however many a card has.
TEST(BookReader, KeepsACardsFirstLabel) {
  std::string labels;
  // Twenty pairs of a date and its label, in groups item0 to item19. The days run from 10 to 29,
  // all different, so that none is dropped as a repeat.
  for (int i = 0; i < 20; ++i) {
    labels += "item" + std::to_string(i) + ".X-ABDATE:2001-01-" + std::to_string(i + 10) +
              "\r\nitem" + std::to_string(i) + ".X-ABLabel:_$!<Anniversary>!$_\r\n";
  }
  auto memory = std::make_unique<BookMemory>();
  BookReader reader(*memory);
  MemorySource source(Card("FN:Many\r\n" + labels));
  Collected collected;
  Tally tally;
  // Passing the limit is no fault; the labels and dates past it are left out.
  EXPECT_FALSE(reader.Read(source, collected, tally));
  ASSERT_EQ(collected.found.size(), 16u);
  // The sixteenth pair has i = 15, and so day 25: the first are kept, not the last.
  EXPECT_EQ(collected.found.back(), (Found{"Many", kAnniversary, 1, 25}));
}

// A refusal by the sink ends the reading at once, and the cards after it are not read.
TEST(BookReader, EndsWhereARecordIsRefused) {
  auto memory = std::make_unique<BookMemory>();
  BookReader reader(*memory);
  MemorySource source(Card("FN:A\r\nBDAY:--0101\r\n") + Card("FN:B\r\nBDAY:--0102\r\n") +
                      Card("FN:C\r\nBDAY:--0103\r\n"));
  // Takes A's record and refuses B's.
  Collected collected(1);
  Tally tally;
  const std::optional<BookFault> fault = reader.Read(source, collected, tally);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->kind, BookFaultKind::kRefused);
  // Each card is five lines, so B's runs from 6 to 10. Its record is offered at its END, and that
  // is the line told.
  EXPECT_EQ(fault->line, 10u);
  // A's record stays with the sink; nothing is taken back.
  EXPECT_EQ(collected.found.size(), 1u);
}

}  // namespace
}  // namespace ostrevan::import
