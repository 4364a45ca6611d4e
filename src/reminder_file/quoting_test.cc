// Quoting, in which nothing that could drive a terminal goes out raw and the characters of UTF-8
// stay readable, up to the edges of each form of sequence.
#include "reminder_file/quoting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

namespace ostrevan::reminder_file {
namespace {

std::string Quoted(std::string_view text) {
  Message message;
  Quote(message, text);
  return std::string(message.View());
}

struct QuoteCase {
  std::string_view text;
  std::string_view shown;  // between the quotes
};

TEST(Quote, EscapesWhatIsNotPrintable) {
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

// The table that unseen_characters.py makes of Unicode's data.
struct UnseenRange {
  char32_t first, last;
};
constexpr UnseenRange kUnseenTable[] = {
#include "reminder_file/unseen_characters.inc"
};

std::string Utf8(char32_t c) {
  std::string bytes;
  if (c < 0x80) {
    bytes += static_cast<char>(c);
  } else if (c < 0x800) {
    bytes += static_cast<char>(0xc0 | c >> 6);
  } else if (c < 0x10000) {
    bytes += static_cast<char>(0xe0 | c >> 12);
  } else {
    bytes += static_cast<char>(0xf0 | c >> 18);
  }
  for (int shift = c < 0x80 ? -6 : c < 0x800 ? 0 : c < 0x10000 ? 6 : 12; shift >= 0; shift -= 6) {
    bytes += static_cast<char>(0x80 | ((c >> shift) & 0x3f));
  }
  return bytes;
}

// How Quote shows `c`: raw, or as \uXXXX or \UXXXXXXXX.
std::string Shown(char32_t c) {
  const std::string quoted = Quoted(Utf8(c));
  return quoted.substr(1, quoted.size() - 2);
}

std::string Escape(char32_t c) {
  char escape[16];
  std::snprintf(escape, sizeof escape, c > 0xffff ? "\\U%08x" : "\\u%04x",
                static_cast<unsigned>(c));
  return escape;
}

bool Is_Surrogate(char32_t c) {
  return c >= 0xd800 && c <= 0xdfff;
}

// Each range of the table, in order, apart and not adjacent, is escaped to its edges, and the
// characters just outside it are not; over all of Unicode past the C1 controls, exactly the
// table's characters are.
TEST(Quote, EscapesTheWholeUnseenTable) {
  for (std::size_t i = 0; i < std::size(kUnseenTable); ++i) {
    const UnseenRange& range = kUnseenTable[i];
    ASSERT_LE(range.first, range.last) << i;
    if (i > 0) {
      ASSERT_GT(range.first, kUnseenTable[i - 1].last + 1) << i;
    }
    for (const char32_t c : std::initializer_list<char32_t>{
             range.first, range.first + (range.last - range.first) / 2, range.last}) {
      EXPECT_EQ(Shown(c), Escape(c)) << std::hex << static_cast<unsigned>(c);
    }
    for (const char32_t c : std::initializer_list<char32_t>{range.first - 1, range.last + 1}) {
      if (c >= 0xa0 && c <= 0x10ffff && !Is_Surrogate(c)) {
        EXPECT_EQ(Shown(c), Utf8(c)) << std::hex << static_cast<unsigned>(c);
      }
    }
  }
  std::size_t escaped = 0;
  std::size_t in_table = 0;
  for (char32_t c = 0xa0; c <= 0x10ffff; ++c) {
    if (Is_Surrogate(c)) continue;
    Message message;
    const std::string bytes = Utf8(c);
    Quote(message, bytes);
    escaped += message.View()[1] == '\\';
  }
  for (const UnseenRange& range : kUnseenTable) in_table += range.last - range.first + 1;
  EXPECT_EQ(escaped, in_table);
}

// Among them, those that a person cannot see and the tests name: Hangul fillers, variation
// selectors, the combining grapheme joiner, tags, bidirectional controls and marks, zero-width
// characters, the soft hyphen, the line and paragraph separators, format characters.
TEST(Quote, EscapesWhatNoOneCanSee) {
  for (const char32_t c :
       {0x3164, 0x115f, 0x1160, 0xffa0, 0xfe00,  0xfe0f,  0xe0100, 0xe0101, 0xe01ef,
        0x034f, 0x180b, 0x180e, 0x17b4, 0xe0001, 0xe0020, 0xe007f, 0x061c,  0x200e,
        0x200f, 0x202a, 0x202e, 0x2066, 0x2069,  0x200b,  0x200d,  0x2060,  0xfeff,
        0x00ad, 0x2028, 0x2029, 0x0600, 0xfffb,  0x1d173, 0x13430, 0x1bca3}) {
    EXPECT_EQ(Shown(c), Escape(c)) << std::hex << static_cast<unsigned>(c);
  }
  // Visible ones beside them stay.
  for (const char32_t c : {0x3163, 0x3165, 0x115e, 0x0350, 0xfdff, 0xfe10, 0x2027, 0x202f}) {
    EXPECT_EQ(Shown(c), Utf8(c)) << std::hex << static_cast<unsigned>(c);
  }
}

// Nothing past the view is looked at: a sequence that the view cuts short is no character, though
// the memory after it holds the bytes that would end it, and the text after the view is not shown.
TEST(Quote, ReadsNoFurtherThanItsView) {
  const std::string buffer =
      "\xc3\xbc|\xe2\x82\xac|\xf0\x9f\x8e\x89|\xe2\x80\x8b|\xf3\xa0\x84\x81|\xed\x9f\xbf|tail";
  for (std::size_t start = 0; start < buffer.size();) {
    const std::size_t end = buffer.find('|', start);
    if (end == std::string::npos) break;
    for (std::size_t cut = start + 1; cut < end; ++cut) {
      const std::string_view view(buffer.data() + start, cut - start);
      std::string shown;
      for (const char c : view) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
        shown += escape;
      }
      EXPECT_EQ(Quoted(view), "\"" + shown + "\"") << ::testing::PrintToString(view);
      EXPECT_EQ(Character_Length(view), 1u) << ::testing::PrintToString(view);
    }
    const std::string_view whole(buffer.data() + start, end - start);
    EXPECT_EQ(Character_Length(whole), whole.size()) << ::testing::PrintToString(whole);
    start = end + 1;
  }
  EXPECT_EQ(Character_Length(std::string_view(buffer.data(), 0)), 0u);
  EXPECT_EQ(Character_Length("x\xc3\xbc"), 1u);
  EXPECT_EQ(Character_Length("\xc2\x85"), 1u) << "a C1 control is no character";
}

TEST(Quote, EscapesOnlyItsOwnQuote) {
  for (const char quote : {'"', '\''}) {
    Message message;
    Quote(message, "'\"", quote);
    EXPECT_EQ(message.View(), quote == '"' ? "\"'\\\"\"" : "'\\'\"'");
  }
}

}  // namespace
}  // namespace ostrevan::reminder_file
