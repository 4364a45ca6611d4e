// The import's words for each fault and its summary, worded without any file read: the line to
// open, and text that holds what a terminal would obey shown quoted.
#include "import/import_wording.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrevan::import {
namespace {

// The words are copied into a string because the message they are viewed in ends with this
// function.
std::string Words(const BookFault& fault) {
  reminder_file::Message message;
  Word_Book_Fault("cards.vcf", fault, message);
  return std::string(message.View());
}

TEST(ImportWording, NamesFileLineAndFault) {
  using K = BookFaultKind;
  // No line is set, so none may appear after the file's name. The words themselves are the
  // system's for EIO, and a C library that words it otherwise would fail here.
  EXPECT_EQ(Words({.kind = K::kReadError, .error_number = EIO}), "cards.vcf: Input/output error");
  // The hex escape in the input ends at "[", which is no hex digit, so the text holds one ESC
  // byte. The expected text has a doubled backslash: four visible characters in its place.
  EXPECT_EQ(Words({.kind = K::kNotAContentLine, .line = 3, .text = "Jana\x1b[2J"}),
            "cards.vcf:3: not a line of a vCard or an iCalendar file: \"Jana\\x1b[2J\"");
  // Of 70 bytes, 60 are expected, with the dots after the closing quote.
  EXPECT_EQ(Words({.kind = K::kNeither, .line = 1, .text = std::string(70, 'x')}),
            "cards.vcf:1: neither a vCard nor an iCalendar file, which begin with BEGIN:VCARD or "
            "BEGIN:VCALENDAR: \"" +
                std::string(60, 'x') + "\"...");
  // The END's name is quoted even though it is plain, and the open component's name is not: the
  // two go through different helpers.
  EXPECT_EQ(Words({.kind = K::kEndMismatch,
                   .line = 9,
                   .begin_line = 4,
                   .text = "VCALENDAR",
                   .other = "VEVENT"}),
            "cards.vcf:9: END:\"VCALENDAR\" where the VEVENT that began on line 4 ends");
  // A component's name that holds what no name may is quoted where it stands.
  EXPECT_EQ(
      Words({.kind = K::kCutOff, .line = 5, .begin_line = 5, .text = "VCARD\r\bX"}),
      "cards.vcf:5: the file ends inside the \"VCARD\\x0d\\x08X\" that begins here, before its "
      "END:\"VCARD\\x0d\\x08X\"");
  // Small letters, a digit and a hyphen are all allowed in a name, so it stands without quotes.
  EXPECT_EQ(Words({.kind = K::kCutOff, .line = 1, .begin_line = 1, .text = "x-vcard0"}),
            "cards.vcf:1: the file ends inside the x-vcard0 that begins here, before its "
            "END:x-vcard0");
  // This figure and the 16 MiB below come from constants of ContentLines; whoever changes those
  // bounds must change the expected words too.
  EXPECT_EQ(Words({.kind = K::kTooLong, .line = 7, .text = "FN"}),
            "cards.vcf:7: its FN is longer than 65536 bytes");
  EXPECT_EQ(Words({.kind = K::kLineTooLong, .line = 7}),
            "cards.vcf:7: the line is longer than 16 MiB");
  EXPECT_EQ(Words({.kind = K::kCharset, .line = 2, .text = "SHIFT_JIS"}),
            "cards.vcf:2: the charset \"SHIFT_JIS\" is not read; export the cards as vCard 3.0 or "
            "4.0, in UTF-8");
}

TEST(ImportWording, SumsUpARunInOneLine) {
  const auto summary = [](const Tally& tally) {
    reminder_file::Message message;
    Word_Summary(tally, message);
    return std::string(message.View());
  };
  // With all counts 0 only the first part is left, and in the plural.
  EXPECT_EQ(summary({}), "added 0 records");
  EXPECT_EQ(summary({.added = 57, .known = 3, .contacts_without_date = 12}),
            "added 57 records; 3 were in dates already; 12 contacts have no date");
  // Each count is 1, which checks the singular noun and verb of every part as well as the order of
  // the parts.
  EXPECT_EQ(summary({.added = 1,
                     .known = 1,
                     .contacts_without_date = 1,
                     .contacts_without_name = 1,
                     .dates_unread = 1,
                     .events_not_yearly = 1,
                     .events_without_summary = 1}),
            "added 1 record; 1 was in dates already; 1 contact has no date; 1 contact has no name; "
            "1 date has no month and day; 1 event does not recur every year on one day; 1 event "
            "has no summary");
  // Parts between the first and the last are 0 here and must leave no separator behind.
  EXPECT_EQ(summary({.dates_unread = 2, .events_not_yearly = 3, .events_without_summary = 2}),
            "added 0 records; 2 dates have no month and day; 3 events do not recur every year on "
            "one day; 2 events have no summary");
}

}  // namespace
}  // namespace ostrevan::import
