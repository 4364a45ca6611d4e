// The words for each fault of the reminder file.
#include "reminder_file/fault_wording.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "calendar/calendar.h"
#include "reminder_file/encoding.h"
#include "reminder_file/quoting.h"
#include "shared/file_names.h"

namespace ostrevan::reminder_file {

namespace {

// Of a longer text, only its last bytes are shown, after "...": this many, or the few fewer
// that begin with a whole character.
constexpr std::size_t kShownTextBytes = 60;
constexpr std::size_t kShownNumberBytes = 24;
constexpr std::size_t kMebibyte = 1024 * 1024;
constexpr std::string_view kNotRead = "; the records from it on were not read";
constexpr std::string_view kNeverListed = ": the record is never listed";

// Cut at a character's start, so that no character shows as escapes.
void Quote_End_Of(Message& message, std::string_view text) {
  if (text.size() > kShownTextBytes) {
    message << "...";
    std::size_t cut = text.size() - kShownTextBytes;
    for (std::size_t back = 1; back <= std::min<std::size_t>(cut, 3); ++back) {
      const std::size_t length =
          Character_Length(std::string_view(text.data() + cut - back, text.size() - cut + back));
      if (length > back) {
        cut += length - back;
        break;
      }
    }
    text.remove_prefix(cut);
  }
  Quote(message, text);
}

// The record's text with what was read after it, where that goes on in memory from it.
std::string_view Record_And_Following(const Fault& fault) {
  if (fault.following.empty() ||
      fault.following.data() != fault.record.data() + fault.record.size()) {
    return fault.record;
  }
  return {fault.record.data(), fault.record.size() + fault.following.size()};
}

// Where the fault was seen on a later line than the record begins, that line too.
void Name_Later_Line(Message& message, const Fault& fault) {
  if (fault.fault_line != fault.line) message << " on line " << fault.fault_line;
}

// What is wrong at the character that the record's last byte begins, whole as far as it was
// read, and the record up to it.
void Word_Found(Message& message, const Fault& fault, std::string_view what) {
  const std::string_view text = Record_And_Following(fault);
  const std::size_t at = fault.record.size() - 1;
  const std::size_t length = Character_Length(std::string_view(text.data() + at, text.size() - at));
  message << what << ", found ";
  Quote(message, std::string_view(text.data() + at, length), '\'');
  Name_Later_Line(message, fault);
  message << " in ";
  Quote_End_Of(message, std::string_view(text.data(), at + length));
  message << kNotRead;
}

void Word_Number(Message& message, const Fault& fault, std::string_view what) {
  message << what << ' '
          << std::string_view(fault.number.data(), std::min(fault.number.size(), kShownNumberBytes))
          << (fault.number.size() > kShownNumberBytes ? "..." : "");
  Name_Later_Line(message, fault);
}

void Word_System_Error(int error_number, Message& message) {
  message << shared::kFileName << ": " << std::strerror(error_number);
}

// Of `count` faults of a kind, those past the first few told, in a line of their own.
void Tell_How_Many_More(platform::Diagnostics& diagnostics, std::uint64_t count,
                        std::string_view one, std::string_view several, std::string_view what) {
  if (count <= FaultTeller::kEachTold) return;
  const std::uint64_t more = count - FaultTeller::kEachTold;
  Message message;
  message << shared::kFileName << ": " << more << (more == 1 ? one : several) << what;
  diagnostics.Tell(message.View());
}

}  // namespace

void Word_Fault(const Fault& fault, Message& message) {
  if (Ends_The_Entries(fault.kind) && fault.first_record &&
      Looks_Like_Utf16(Record_And_Following(fault))) {
    message << shared::kFileName
            << ": the file is UTF-16 text, which is not read; save it as UTF-8";
    return;
  }
  // A read error is no record's: it names no line.
  if (fault.kind != FaultKind::kReadError)
    message << shared::kFileName << ':' << fault.line << ": ";
  switch (fault.kind) {
    case FaultKind::kEmptyOccasion:
      message << "the occasion is empty: the record begins with ';'" << kNotRead;
      break;
    case FaultKind::kSeparatorAfterDay:
      message << "a ';' after the day of ";
      Quote_End_Of(message, fault.previous);
      message << " begins a record with no occasion" << kNotRead;
      break;
    case FaultKind::kMonthWithoutDigits:
      Word_Found(message, fault, "the month has no digits");
      break;
    case FaultKind::kNoSeparatorAfterMonth:
      Word_Found(message, fault, "no ';' right after the month");
      break;
    case FaultKind::kDayWithoutDigits:
      Word_Found(message, fault, "the day has no digits");
      break;
    case FaultKind::kEndsInsideRecord:
      message << "the file ends inside a record, in ";
      Quote_End_Of(message, fault.record);
      message << "; it is not listed";
      break;
    case FaultKind::kRecordTooLarge:
      message << "a record of more than ";
      if (fault.max_record_size % kMebibyte == 0) {
        message << fault.max_record_size / kMebibyte << " MiB";
      } else {
        message << fault.max_record_size << " bytes";
      }
      message << " begins here" << kNotRead;
      break;
    case FaultKind::kReadError:
      Word_System_Error(fault.error_number, message);
      break;
    case FaultKind::kMonthOutOfRange:
      Word_Number(message, fault, "month");
      message << " is not 1 to 12";
      if (fault.month >= 13 && fault.month <= 31 && calendar::Is_Month(fault.day)) {
        message << " (day and month swapped?)";
      }
      message << kNeverListed;
      break;
    case FaultKind::kDayOutOfRange:
      Word_Number(message, fault, "day");
      message << " lies outside -32768 to 32767" << kNeverListed;
      break;
    case FaultKind::kOccasionOfLines:
      message << "a line without ';' joined the record on line " << fault.fault_line
              << ", in the occasion ";
      Quote_End_Of(message, fault.occasion);
      if (!fault.previous.empty()) {
        message << ", which begins right after the day of ";
        Quote_End_Of(message, fault.previous);
      }
      break;
  }
}

void Word_Not_Opened(int error_number, bool saved_with_extension, Message& message) {
  Word_System_Error(error_number, message);
  if (saved_with_extension) {
    message << "; there is a " << shared::kFileNameWithExtension << " here: name it "
            << shared::kFileName;
  }
}

void FaultTeller::Found(const Fault& fault) {
  record_left_out_ |= fault.kind != FaultKind::kOccasionOfLines;
  const bool passed_over =
      fault.kind == FaultKind::kMonthOutOfRange || fault.kind == FaultKind::kDayOutOfRange;
  if (passed_over && ++passed_over_ > kEachTold) return;
  if (fault.kind == FaultKind::kOccasionOfLines && ++occasions_of_lines_ > kEachTold) return;
  Message message;
  Word_Fault(fault, message);
  diagnostics_.Tell(message.View());
}

void FaultTeller::Entries_Ended() {
  Tell_How_Many_More(diagnostics_, passed_over_, " more record was", " more records were",
                     " passed over, never to be listed");
  Tell_How_Many_More(diagnostics_, occasions_of_lines_, " more occasion runs",
                     " more occasions run", " over more than one line");
}

}  // namespace ostrevan::reminder_file
