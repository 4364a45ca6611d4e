// The text of a property's value as UTF-8: quoted-printable and the charset read as the
// parameters say, then the escapes of vCard and iCalendar undone; and the parts of a structured
// value, as N and ORG are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "import/content_lines.h"

namespace ostrevan::import {

enum class TextOutcome : std::uint8_t { kRead, kUnknownCharset, kUnreadEncoding };

// Text put together in place: room for a value of the most a line keeps, each of whose bytes may
// take three as UTF-8, and the parts that join it.
class PropertyText {
 public:
  static constexpr std::size_t kCapacity = 3 * ContentLines::kMostKept + 64;

  // Appends `value` as text, as `parameters` give its encoding and charset; on any outcome but
  // kRead, nothing.
  TextOutcome Append_Value(std::string_view value, std::string_view parameters);
  void Append(std::string_view text);
  void Clear() { length_ = 0; }
  std::string_view View() const { return {text_, length_}; }

 private:
  char text_[kCapacity];
  std::size_t length_ = 0;
  char decoded_[ContentLines::kMostKept];  // the bytes that quoted-printable stands for
};

// The parts of a structured value between the ';'s that no '\' escapes, at most parts.size() of
// them, the last taking the rest; returns how many.
std::size_t Split_Parts(std::string_view value, std::span<std::string_view> parts);

// The charset that `parameters` name, where it is one that is read: none, UTF-8, or an 8-bit one
// of Latin-1 (ISO-8859-1, Windows-1252, US-ASCII).
bool Is_Read_Charset(std::string_view parameters);

}  // namespace ostrevan::import
