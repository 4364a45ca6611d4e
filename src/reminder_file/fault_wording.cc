// The words for each fault of the reminder file.
#include "reminder_file/fault_wording.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "calendar/calendar.h"
#include "reminder_file/quoting.h"

namespace ostrevan::reminder_file {

namespace {

// Of a longer text, only its last bytes are shown, after "...".
constexpr std::size_t kShownTextBytes = 60;
constexpr std::size_t kShownNumberBytes = 24;
constexpr std::size_t kMebibyte = 1024 * 1024;
constexpr std::string_view kNotRead = "; the records from it on were not read";
constexpr std::string_view kNeverListed = ": the record is never listed";

void Quote_End_Of(platform::Message& message, std::string_view text) {
  if (text.size() > kShownTextBytes) {
    message << "...";
    text.remove_prefix(text.size() - kShownTextBytes);
  }
  Quote(message, text);
}

// A text saved as UTF-16: with its byte order mark, or with every other byte of its first line
// NUL.
bool Looks_Like_Utf16(std::string_view text) {
  if (text.starts_with("\xff\xfe") || text.starts_with("\xfe\xff")) return true;
  const std::string_view line(text.data(), std::min(text.size(), text.find('\n')));
  if (line.size() < 4) return false;
  bool even_bytes_nul = true;
  bool odd_bytes_nul = true;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\0') (i % 2 == 0 ? even_bytes_nul : odd_bytes_nul) = false;
  }
  return even_bytes_nul || odd_bytes_nul;
}

void Name_Line(platform::Message& message, const Fault& fault) {
  message << kFileName << ':' << fault.line << ": ";
}

// Where the fault was seen on a later line than the record begins, that line too.
void Name_Later_Line(platform::Message& message, const Fault& fault) {
  if (fault.fault_line != fault.line) message << " on line " << fault.fault_line;
}

// What is wrong at the record's last byte, and the record up to it.
void Word_Found(platform::Message& message, const Fault& fault, std::string_view what) {
  Name_Line(message, fault);
  message << what << ", found ";
  Quote(message, std::string_view(&fault.record.back(), 1), '\'');
  Name_Later_Line(message, fault);
  message << " in ";
  Quote_End_Of(message, fault.record);
  message << kNotRead;
}

void Word_Number(platform::Message& message, const Fault& fault, std::string_view what) {
  Name_Line(message, fault);
  message << what << ' '
          << std::string_view(fault.number.data(), std::min(fault.number.size(), kShownNumberBytes))
          << (fault.number.size() > kShownNumberBytes ? "..." : "");
  Name_Later_Line(message, fault);
}

std::string_view Plural(std::uint64_t count, std::string_view one, std::string_view more) {
  return count == 1 ? one : more;
}

}  // namespace

void Word_Fault(const Fault& fault, platform::Message& message) {
  if (Ends_The_Entries(fault.kind) && fault.first_record && Looks_Like_Utf16(fault.record)) {
    message << kFileName << ": the file is UTF-16 text, which is not read; save it as UTF-8";
    return;
  }
  switch (fault.kind) {
    case FaultKind::kEmptyOccasion:
      Name_Line(message, fault);
      message << "the occasion is empty: the record begins with ';'" << kNotRead;
      break;
    case FaultKind::kSeparatorAfterDay:
      Name_Line(message, fault);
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
      Name_Line(message, fault);
      message << "the file ends inside a record, in ";
      Quote_End_Of(message, fault.record);
      message << "; it is not listed";
      break;
    case FaultKind::kRecordTooLarge:
      Name_Line(message, fault);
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
      Name_Line(message, fault);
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

void Word_System_Error(int error_number, platform::Message& message) {
  message << kFileName << ": " << std::strerror(error_number);
}

void ToldFaults::Found(const Fault& fault) {
  if (fault.kind == FaultKind::kMonthOutOfRange || fault.kind == FaultKind::kDayOutOfRange) {
    if (++passed_over_ > kEachTold) return;
  } else if (fault.kind == FaultKind::kOccasionOfLines) {
    if (++occasions_of_lines_ > kEachTold) return;
  }
  platform::Message message;
  Word_Fault(fault, message);
  diagnostics_.Tell(message.View());
}

void ToldFaults::Entries_Ended() {
  if (passed_over_ > kEachTold) {
    const std::uint64_t more = passed_over_ - kEachTold;
    platform::Message message;
    message << kFileName << ": " << more << Plural(more, " more record was", " more records were")
            << " passed over, never to be listed";
    diagnostics_.Tell(message.View());
  }
  if (occasions_of_lines_ > kEachTold) {
    const std::uint64_t more = occasions_of_lines_ - kEachTold;
    platform::Message message;
    message << kFileName << ": " << more
            << Plural(more, " more occasion runs", " more occasions run")
            << " over more than one line";
    diagnostics_.Tell(message.View());
  }
}

}  // namespace ostrevan::reminder_file
