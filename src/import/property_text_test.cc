// A value's text as UTF-8, from the encodings and charsets address books write, and the parts of
// structured values.
#include "import/property_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ostrevan::import {
namespace {

struct TextCase {
  std::string value, parameters, text;
  TextOutcome outcome = TextOutcome::kRead;
};

TEST(PropertyText, ReadsEncodingsCharsets) {
  const TextCase cases[] = {
      {"Jana Nov\xc3\xa1kov\xc3\xa1", "", "Jana Nov\xc3\xa1kov\xc3\xa1"},
      {"Smith\\, John\\; Jr.\\nline\\Nnext\\\\", "", "Smith, John; Jr.\nline\nnext\\"},
      // An escape that is none keeps its backslash, as in a path.
      {"C:\\temp\\x", "", "C:\\temp\\x"},
      {"=4A=C3=BC=72gen=20M=c3=bcller", ";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE",
       "J\xc3\xbcrgen M\xc3\xbcller"},
      {"100=25 =ZZ sure=", ";QUOTED-PRINTABLE", "100% =ZZ sure="},
      // Latin-1 and Windows-1252, as Outlook writes them, the latter's 0x80 to 0x9F its own.
      {"M\xfcller \x80 \x93x\x94", ";CHARSET=ISO-8859-1",
       "M\xc3\xbcller \xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d"},
      {"=E9l=E8ve", ";CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE", "\xc3\xa9l\xc3\xa8ve"},
      // Bytes that are no UTF-8 where UTF-8 is meant: Windows-1252's, as the house reads them.
      {"Jos\xe9 \xc3\xa9 \x81", "", "Jos\xc3\xa9 \xc3\xa9 "},
      // The five bytes that Windows-1252 has no character for show nothing.
      {"a\x81\x8d\x8f\x90\x9d"
       "b",
       ";CHARSET=Windows-1252", "ab"},
      {"\xed\xa0\x80", "", "\xc3\xad\xc2\xa0\xe2\x82\xac"},
      {"x", ";CHARSET=SHIFT_JIS", "", TextOutcome::kUnknownCharset},
      {"Sm9obg==", ";ENCODING=BASE64", "", TextOutcome::kUnreadEncoding},
      {"Sm9obg==", ";ENCODING=b", "", TextOutcome::kUnreadEncoding},
      {"8 bit", ";ENCODING=8BIT", "8 bit"},
  };
  auto text = std::make_unique<PropertyText>();
  for (const TextCase& c : cases) {
    text->Clear();
    EXPECT_EQ(text->Append_Value(c.value, c.parameters), c.outcome) << c.value;
    EXPECT_EQ(text->View(), c.text) << c.value;
  }
}

TEST(PropertyText, SplitsAtBareSemicolons) {
  std::string_view parts[5];
  ASSERT_EQ(Split_Parts("Nov\\;\xc3\xa1k;Jana;;Dr.;", parts), 5u);
  EXPECT_EQ(parts[0], "Nov\\;\xc3\xa1k");
  EXPECT_EQ(parts[1], "Jana");
  EXPECT_EQ(parts[2], "");
  EXPECT_EQ(parts[3], "Dr.");
  EXPECT_EQ(parts[4], "");
  ASSERT_EQ(Split_Parts("Acme", parts), 1u);
  EXPECT_EQ(parts[0], "Acme");
  std::string_view two[2];
  ASSERT_EQ(Split_Parts("a;b;c\\", two), 2u);
  EXPECT_EQ(two[1], "b;c\\");
}

}  // namespace
}  // namespace ostrevan::import
