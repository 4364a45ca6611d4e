// What makes an address book or a calendar file one that is not read, as data: its kind, its lines
// and its text, worded in one place.
#pragma once

#include <cstdint>
#include <string_view>

namespace ostrevan::import {

enum class BookFaultKind : std::uint8_t {
  kReadError,
  kUtf16,
  kNulByte,
  kNotAContentLine,  // `text`, the line's start
  kLineTooLong,      // past the most a line may hold
  kEmpty,            // no line at all
  kNeither,          // the first line begins no card nor calendar; `text`, that line
  kOutside,          // a line outside every card and calendar
  kEndUnbegun,       // `text`, the component END names
  kEndMismatch,      // `text`, what END names; `other`, what began on `begin_line`
  kTooDeep,          // components within components past the most kept
  kCutOff,           // the file ends inside `text`, begun on `begin_line`
  kTooLong,          // a property that is read, `text`, is longer than a line is kept
  kCharset,          // `text`, a charset that is not read
  kEncoding,         // `text`, an encoding of a name that is not read
  kRefused,          // a record could not be added, as the records' writer has told
};

struct BookFault {
  BookFaultKind kind = BookFaultKind::kReadError;
  std::uint64_t line = 0;
  std::uint64_t begin_line = 0;
  std::string_view text = {};
  std::string_view other = {};
  int error_number = 0;
};

}  // namespace ostrevan::import
