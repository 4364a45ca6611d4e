// Quoting, in which nothing that could drive a terminal goes out raw and the characters of UTF-8
// stay readable, up to the edges of each form of sequence.
#include "reminder_file/quoting.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace ostrevan::reminder_file {
namespace {

std::string Quoted(std::string_view text) {
  platform::Message message;
  Quote(message, text);
  return std::string(message.View());
}

struct QuoteCase {
  std::string_view text;
  std::string_view shown;  // between the quotes
};

TEST(Quote, QuotesEscapingWhatIsNotPrintable) {
  for (const QuoteCase& c : {
           QuoteCase{"plain text, 12;30", "plain text, 12;30"},
           QuoteCase{"\"\\", "\\\"\\\\"},
           QuoteCase{"\t\n", "\\t\\n"},
           QuoteCase{std::string_view("\x00\x1f\x7f\x1b", 4), "\\x00\\x1f\\x7f\\x1b"},
           // Two bytes: the C1 controls end at U+009F.
           QuoteCase{"\xc2\x9f|\xc2\xa0|\xdf\xbf", "\\xc2\\x9f|\xc2\xa0|\xdf\xbf"},
           QuoteCase{"\xc1\xbf|\xc0\x80", "\\xc1\\xbf|\\xc0\\x80"},
           // Past the lead 0xc2, a second byte of 0x80 to 0x9f makes a letter.
           QuoteCase{"\xc3\x80|\xc4\x80|\xd0\x9f|\xdf\x80", "\xc3\x80|\xc4\x80|\xd0\x9f|\xdf\x80"},
           // Three bytes: no overlong forms, no surrogates.
           QuoteCase{"\xe0\x9f\xbf|\xe0\xa0\x80", "\\xe0\\x9f\\xbf|\xe0\xa0\x80"},
           QuoteCase{"\xec\xbf\xbf|\xed\x9f\xbf|\xed\xa0\x80",
                     "\xec\xbf\xbf|\xed\x9f\xbf|\\xed\\xa0\\x80"},
           QuoteCase{"\xee\x80\x80|\xef\xbf\xbf", "\xee\x80\x80|\xef\xbf\xbf"},
           // Four bytes: from U+10000 to U+10FFFF.
           QuoteCase{"\xf0\x8f\xbf\xbf|\xf0\x90\x80\x80", "\\xf0\\x8f\\xbf\\xbf|\xf0\x90\x80\x80"},
           QuoteCase{"\xf3\xbf\xbf\xbf|\xf4\x8f\xbf\xbf|\xf4\x90\x80\x80|\xf5\x80\x80\x80",
                     "\xf3\xbf\xbf\xbf|\xf4\x8f\xbf\xbf|\\xf4\\x90\\x80\\x80|\\xf5\\x80\\x80\\x80"},
           // Bytes that go on a sequence lie in 0x80 to 0xbf; a sequence cut short is no
           // character.
           QuoteCase{"\xe2\x80\x80|\xe2\x82\x7f|\xe2\x82\xc0",
                     "\xe2\x80\x80|\\xe2\\x82\\x7f|\\xe2\\x82\\xc0"},
           QuoteCase{"\xf0\x9f\x8e|\xe2\x82", "\\xf0\\x9f\\x8e|\\xe2\\x82"},
           // What follows a sequence is quoted on its own.
           QuoteCase{"\xe0\xa0\x80\x01\xee\x80\x80\x01\xf4\x8f\xbf\xbf\x01",
                     "\xe0\xa0\x80\\x01\xee\x80\x80\\x01\xf4\x8f\xbf\xbf\\x01"},
           // Characters that reorder or hide text: bidirectional overrides, isolates and marks,
           // zero-width ones, the byte order mark, the line separator, a tag; what lies around
           // them stays.
           QuoteCase{"a\xe2\x80\xae"
                     "b\xe2\x81\xa6"
                     "c\xe2\x80\x8f",
                     "a\\u202eb\\u2066c\\u200f"},
           QuoteCase{"\xe2\x80\x8b\xe2\x80\x8d\xef\xbb\xbf\xe2\x80\xa8\xc2\xad",
                     "\\u200b\\u200d\\ufeff\\u2028\\u00ad"},
           QuoteCase{"\xf3\xa0\x80\x81x\xe2\x80\x8a\xe2\x80\xaf",
                     "\\U000e0001x\xe2\x80\x8a\xe2\x80\xaf"},
       }) {
    EXPECT_EQ(Quoted(c.text), "\"" + std::string(c.shown) + "\"")
        << ::testing::PrintToString(c.text);
  }
}

TEST(Quote, EscapesOnlyTheQuoteItIsQuotedIn) {
  for (const char quote : {'"', '\''}) {
    platform::Message message;
    Quote(message, "'\"", quote);
    EXPECT_EQ(message.View(), quote == '"' ? "\"'\\\"\"" : "'\\'\"'");
  }
}

}  // namespace
}  // namespace ostrevan::reminder_file
