// Decoding a property's value: quoted-printable, the charsets, the escapes.
#include "import/property_text.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "import/text_encodings.h"

namespace ostrevan::import {

namespace {

enum class Charset : std::uint8_t { kUtf8, kWindows1252, kUnknown };

// Without a CHARSET parameter the value counts as UTF-8. A name not listed here is unknown, and
// not guessed at.
Charset Charset_Of(std::string_view parameters) {
  const std::optional<std::string_view> name = Find_Parameter(parameters, "CHARSET");
  if (!name || Same_Name(*name, "UTF-8") || Same_Name(*name, "UTF8")) return Charset::kUtf8;
  // Latin-1 as the web reads it, and as Windows writes it: its 0x80 to 0x9F are Windows-1252's.
  for (const std::string_view latin : {"ISO-8859-1", "ISO_8859-1", "ISO8859-1", "LATIN1", "LATIN-1",
                                       "WINDOWS-1252", "CP1252", "US-ASCII", "ASCII"}) {
    if (Same_Name(*name, latin)) return Charset::kWindows1252;
  }
  return Charset::kUnknown;
}

int Hex_Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "=XX" as the byte it stands for; any other '=' as it is.
std::size_t Decode_Quoted_Printable(std::string_view value, char* decoded) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Both digits must lie within the value, so a "=4" at its very end stays as it is. "=C3" gives
    // 12 * 16 + 3 = 195, the byte 0xC3.
    const int high = i + 2 < value.size() && value[i] == '=' ? Hex_Digit(value[i + 1]) : -1;
    const int low = high >= 0 ? Hex_Digit(value[i + 2]) : -1;
    if (low >= 0) {
      decoded[length++] = static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded[length++] = value[i];
    }
  }
  return length;
}

}  // namespace

bool Is_Read_Charset(std::string_view parameters) {
  return Charset_Of(parameters) != Charset::kUnknown;
}

void PropertyText::Append(std::string_view text) {
  // What does not fit is dropped without a word. `length_` never passes kCapacity, so the
  // subtraction cannot wrap.
  const std::size_t copied = std::min(text.size(), kCapacity - length_);
  std::memcpy(text_ + length_, text.data(), copied);
  length_ += copied;
}

// Adds to what the text already holds. Charset and encoding are checked before anything is added,
// so a refused value leaves the text unchanged.
TextOutcome PropertyText::Append_Value(std::string_view value, std::string_view parameters) {
  const Charset charset = Charset_Of(parameters);
  if (charset == Charset::kUnknown) return TextOutcome::kUnknownCharset;
  if (const std::optional<std::string_view> encoding = Find_Parameter(parameters, "ENCODING")) {
    if (Same_Name(*encoding, "QUOTED-PRINTABLE")) {
      // Quoted-printable is undone first, because the charset and the escapes apply to the decoded
      // bytes.
      value = std::string_view(decoded_, Decode_Quoted_Printable(value, decoded_));
    } else if (!Same_Name(*encoding, "8BIT") && !Same_Name(*encoding, "7BIT")) {
      return TextOutcome::kUnreadEncoding;
    }
  }
  const auto put = [&](char c) {
    if (length_ < kCapacity) text_[length_++] = c;
  };
  for (std::string_view rest = value; !rest.empty();) {
    const unsigned char lead = static_cast<unsigned char>(rest[0]);
    // A backslash that ends the value has nothing to escape and is treated as an ordinary
    // character below.
    if (lead == '\\' && rest.size() > 1) {
      const char escaped = rest[1];
      if (escaped == 'n' || escaped == 'N') {
        put('\n');
      } else if (escaped == ',' || escaped == ';' || escaped == '\\' || escaped == ':') {
        put(escaped);
      } else {
        put('\\');
        put(escaped);
      }
      rest.remove_prefix(2);
      continue;
    }
    // Under Windows-1252 a byte from 0x80 up is not tried as UTF-8: 0xE9 is taken alone and
    // becomes "é", the two bytes 0xC3 0xA9.
    const std::size_t length = lead < 0x80 || charset == Charset::kUtf8 ? Utf8_Length(rest) : 0;
    if (length > 0) {
      Append(std::string_view(rest.data(), length));
      rest.remove_prefix(length);
      continue;
    }
    // A byte that is no part of UTF-8 is Windows-1252's, as the house reads such bytes.
    if (const char32_t code = Windows1252_Character(lead)) {
      // A character takes at most four bytes in UTF-8.
      char room[4];
      Append(Utf8_Of(code, room));
    }
    // One byte is taken even when it stands for no character and adds nothing, so the loop always
    // moves on.
    rest.remove_prefix(1);
  }
  return TextOutcome::kRead;
}

// Splits at semicolons that no backslash escapes, and the last part takes all that is left:
// "a;b;;c" in three parts gives "a", "b" and ";c". The parts are views into the value and keep
// their escapes. An empty value gives one empty part.
std::size_t Split_Parts(std::string_view value, std::span<std::string_view> parts) {
  std::size_t count = 0;
  // Written as a sum because parts.size() - 1 would wrap when there are no parts.
  while (count + 1 < parts.size()) {
    std::size_t end = 0;
    while (end < value.size() && value[end] != ';') end += value[end] == '\\' ? 2 : 1;
    // A backslash at the very end steps `end` past the size, so the test is >= and not ==.
    if (end >= value.size()) break;
    parts[count++] = value.substr(0, end);
    value.remove_prefix(end + 1);
  }
  if (!parts.empty()) parts[count++] = value;
  return count;
}

}  // namespace ostrevan::import
