// The import's words, in one place: what it tells of each fault, as the house tells them, and
// the line that sums up a run.
#pragma once

#include <cstdint>
#include <string_view>

#include "import/book_fault.h"
#include "import/found_dates.h"
#include "reminder_file/message.h"

namespace ostrevan::import {

// What stands for standard input where a file's name would.
inline constexpr std::string_view kStandardInputName = "standard input";

// What goes wrong with dates, or with its new text.
enum class DatesFault : std::uint8_t {
  kNotOpened,  // with the errno
  kNotRegular,
  kLinkToNothing,
  kNotMade,     // the new file, with the errno
  kNotWritten,  // with the errno
  kNotRead,     // after a Ctrl-Z, with the errno
  kChanged,
  kNotReplaced,  // with the errno
  kOutOfMemory,
};

void Word_Book_Fault(std::string_view file, const BookFault& fault,
                     reminder_file::Message& message);
void Word_Book_Not_Opened(std::string_view file, int error_number, reminder_file::Message& message);
// An argument of a dash that is not --help, told before dates is touched.
void Word_Unknown_Option(std::string_view option, reminder_file::Message& message);
// A record that dates, Latin-1 as `shown` tells, cannot hold.
void Word_Not_Latin1(std::string_view file, std::uint64_t line, std::string_view occasion,
                     std::string_view shown, reminder_file::Message& message);
void Word_Too_Many_Records(std::string_view file, std::uint64_t line,
                           reminder_file::Message& message);
void Word_Dates_Fault(DatesFault fault, int error_number, reminder_file::Message& message);
// The last line of a run that added nothing, and left dates as it was; `mend_first` where a
// record of dates ended the reading.
void Word_Nothing_Added(bool mend_first, reminder_file::Message& message);

// What the run added and what it left out, and why, in a line.
void Word_Summary(const Tally& tally, reminder_file::Message& message);

}  // namespace ostrevan::import
