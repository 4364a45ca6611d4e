// The words for the import's faults and its summary.
#include "import/import_wording.h"

#include <algorithm>
#include <cstring>

#include "import/book_reader.h"
#include "import/content_lines.h"
#include "import/known_records.h"
#include "reminder_file/quoting.h"
#include "shared/file_names.h"

namespace ostrevan::import {

namespace {

using reminder_file::Message;
using reminder_file::Quote;

// Of a longer text, only its first bytes are shown, and "...".
constexpr std::size_t kShownBytes = 60;

// Some of these are whole messages and some are pieces. One that ends in a colon and a space is
// followed by quoted text from the book, and one that begins with a space follows something
// already written, so the spaces at the ends must stay.
constexpr std::string_view kUtf16 =
    "the file is UTF-16 text, which is not read; export it as UTF-8";
constexpr std::string_view kNulByte = "a NUL byte, which no vCard or iCalendar text holds";
constexpr std::string_view kNotAContentLine = "not a line of a vCard or an iCalendar file: ";
constexpr std::string_view kEmpty = "holds no card and no calendar";
constexpr std::string_view kNeither =
    "neither a vCard nor an iCalendar file, which begin with BEGIN:VCARD or BEGIN:VCALENDAR: ";
constexpr std::string_view kOutside = "a line outside every card and calendar: ";
constexpr std::string_view kEndsNothing = " ends nothing that began";
constexpr std::string_view kTooDeep = "components within components, deeper than ";
constexpr std::string_view kCharset =
    " is not read; export the cards as vCard 3.0 or 4.0, in UTF-8";
constexpr std::string_view kEncoding = " of a name is not read";
constexpr std::string_view kNotLatin1 = "dates is not UTF-8 but Latin-1, as ";
constexpr std::string_view kNotLatin1Then = " shows, which cannot hold ";
constexpr std::string_view kNotLatin1Mend = "; save dates as UTF-8 to add it";
constexpr std::string_view kTooMany = "more than ";
constexpr std::string_view kTooManyThen =
    " different records with those of dates, more than are compared";
constexpr std::string_view kNothingAdded = "nothing was added; dates is as it was";
constexpr std::string_view kNothingAddedBeforeMending =
    "nothing was added, as records after that line would never be listed; dates is as it was";

// The cut counts bytes of the text before quoting, so an escaped byte can make what is shown
// longer than 60 characters. The dots stand outside the quotes, where they cannot be taken for
// part of the text: 70 bytes give the first 60 and then the dots, and exactly 60 give no dots.
void Quote_Start_Of(Message& message, std::string_view text) {
  Quote(message, text.substr(0, kShownBytes));
  if (text.size() > kShownBytes) message << "...";
}

// A component's name as it stands where it is one, quoted where it holds what a name cannot.
void Name_Component(Message& message, std::string_view name) {
  // The ranges are spelled out, so the locale has no say, and a char of negative value, as the
  // bytes of UTF-8 can be, simply fails them.
  const auto in_name = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  };
  // std::all_of is true of an empty range, so an empty name is ruled out first; it is then shown
  // as an empty pair of quotes rather than as a gap in the sentence.
  if (!name.empty() && std::all_of(name.begin(), name.end(), in_name)) {
    message << name;
  } else {
    Quote_Start_Of(message, name);
  }
}

void Name_Line(Message& message, std::string_view file, std::uint64_t line) {
  message << file;
  if (line != 0) message << ':' << line;
  message << ": ";
}

// "1 contact has", "2 contacts have": a count, its noun and its verb agreeing.
void Count(Message& message, std::uint64_t count, std::string_view one, std::string_view more,
           std::string_view verb_one = "", std::string_view verb_more = "") {
  // Only 1 takes the singular, so 0 reads "0 records".
  message << count << ' ' << (count == 1 ? one : more);
  // Without `verb_one` no verb is written, and `verb_more` is then ignored.
  if (!verb_one.empty()) message << ' ' << (count == 1 ? verb_one : verb_more);
}

}  // namespace

// The file and line come first, then the words for the kind. The kind settles which other fields
// of the fault are read: `error_number` for a read error, `text` for most that show something of
// the book, `other` and `begin_line` for a mismatched END alone. The switch has no default, so a
// compiler can warn of a kind that has no words yet.
void Word_Book_Fault(std::string_view file, const BookFault& fault, Message& message) {
  Name_Line(message, file, fault.line);
  switch (fault.kind) {
    case BookFaultKind::kReadError:
      message << std::strerror(fault.error_number);
      break;
    case BookFaultKind::kUtf16:
      message << kUtf16;
      break;
    case BookFaultKind::kNulByte:
      message << kNulByte;
      break;
    case BookFaultKind::kNotAContentLine:
      message << kNotAContentLine;
      Quote_Start_Of(message, fault.text);
      break;
    case BookFaultKind::kLineTooLong:
      // The division is of whole numbers, so a bound that is not a multiple of 1 MiB would be told
      // rounded down.
      message << "the line is longer than " << ContentLines::kMostLine / (1024 * 1024) << " MiB";
      break;
    case BookFaultKind::kEmpty:
      message << kEmpty;
      break;
    case BookFaultKind::kNeither:
      message << kNeither;
      Quote_Start_Of(message, fault.text);
      break;
    case BookFaultKind::kOutside:
      message << kOutside;
      Quote_Start_Of(message, fault.text);
      break;
    case BookFaultKind::kEndUnbegun:
      message << "END:";
      Quote_Start_Of(message, fault.text);
      message << kEndsNothing;
      break;
    case BookFaultKind::kEndMismatch:
      // `text` is the name the END line gave, and `other` the component still open, which began on
      // `begin_line`. The prefix holds the line of the END, so both places can be found.
      message << "END:";
      Quote_Start_Of(message, fault.text);
      message << " where the ";
      Name_Component(message, fault.other);
      message << " that began on line " << fault.begin_line << " ends";
      break;
    case BookFaultKind::kTooDeep:
      message << kTooDeep << BookReader::kMostDepth;
      break;
    case BookFaultKind::kCutOff:
      // The prefix must hold the line where the component begins, not the last line of the file,
      // or "begins here" would point to the wrong place.
      message << "the file ends inside the ";
      Name_Component(message, fault.text);
      message << " that begins here, before its END:";
      Name_Component(message, fault.text);
      break;
    case BookFaultKind::kTooLong:
      // The text goes out unquoted here, so this kind must be given a plain property name such as
      // FN.
      message << "its " << fault.text << " is longer than " << ContentLines::kMostKept << " bytes";
      break;
    case BookFaultKind::kCharset:
      message << "the charset ";
      Quote_Start_Of(message, fault.text);
      message << kCharset;
      break;
    case BookFaultKind::kEncoding:
      message << "the encoding ";
      Quote_Start_Of(message, fault.text);
      message << kEncoding;
      break;
    case BookFaultKind::kRefused:
      // This kind gets no words of its own; the message stops after the file and the line.
      break;
  }
}

// The error number is passed in, not read from errno here, so calls made between the failure and
// the wording cannot change it.
void Word_Book_Not_Opened(std::string_view file, int error_number, Message& message) {
  message << file << ": " << std::strerror(error_number);
}

// The program takes an argument of a dash and more for an option, so a file named "-a.vcf" has to
// be given as "./-a.vcf", which begins with a dot.
void Word_Unknown_Option(std::string_view option, Message& message) {
  message << "no such option: ";
  Quote_Start_Of(message, option);
  message << "; a file whose name begins with - is named as ./" << option.substr(0, kShownBytes)
          << ", and ostrevan-import --help tells the usage";
}

void Word_Not_Latin1(std::string_view file, std::uint64_t line, std::string_view occasion,
                     std::string_view shown, Message& message) {
  Name_Line(message, file, line);
  message << kNotLatin1;
  // `shown` is quoted without a cut. NewRecords passes it from DatesEncoding, whose buffer has
  // room for 64 bytes; the occasion can be longer and is cut.
  Quote(message, shown);
  message << kNotLatin1Then;
  Quote_Start_Of(message, occasion);
  message << kNotLatin1Mend;
}

void Word_Too_Many_Records(std::string_view file, std::uint64_t line, Message& message) {
  Name_Line(message, file, line);
  // The number told is the default bound, so it is right for a table built without a bound of its
  // own.
  message << kTooMany << KnownRecords::kMostRecords << kTooManyThen;
}

void Word_Dates_Fault(DatesFault fault, int error_number, Message& message) {
  // Lack of memory is no fault of the file, so it is told before the file's name would be written.
  if (fault == DatesFault::kOutOfMemory) {
    message << "out of memory";
    return;
  }
  message << shared::kFileName << ": ";
  // `error_number` matters only to the kinds worded with strerror; for the others callers can pass
  // 0.
  switch (fault) {
    case DatesFault::kNotOpened:
    case DatesFault::kNotRead:
      message << std::strerror(error_number);
      break;
    case DatesFault::kNotRegular:
      message << "not a file but a folder, a FIFO or a device, which is not replaced";
      break;
    case DatesFault::kLinkToNothing:
      message << "a link that leads to no file";
      break;
    case DatesFault::kNotMade:
      message << "its new text cannot be made beside it: " << std::strerror(error_number);
      break;
    case DatesFault::kNotWritten:
      message << "its new text cannot be written: " << std::strerror(error_number);
      break;
    case DatesFault::kChanged:
      message << "changed while it was read; import again";
      break;
    case DatesFault::kNotReplaced:
      message << "cannot be replaced by its new text: " << std::strerror(error_number);
      break;
    // This kind has returned above. Its case keeps the switch complete without a default.
    case DatesFault::kOutOfMemory:
      break;
  }
}

void Word_Nothing_Added(bool mend_first, Message& message) {
  // Both texts promise that dates is as it was, so this may be called only while the file has not
  // been replaced.
  message << (mend_first ? kNothingAddedBeforeMending : kNothingAdded);
}

// The number added is told even when it is 0, while the other parts appear only when they count
// something. With 2 added and 1 date unread the line is "added 2 records; 1 date has no month and
// day". It ends without a newline, which the caller adds.
void Word_Summary(const Tally& tally, Message& message) {
  message << "added ";
  Count(message, tally.added, "record", "records");
  const auto part = [&](std::uint64_t count, std::string_view one, std::string_view more,
                        std::string_view verb_one, std::string_view verb_more,
                        std::string_view rest) {
    // The return comes before the separator is written, so a part left out leaves no stray "; ".
    if (count == 0) return;
    message << "; ";
    Count(message, count, one, more, verb_one, verb_more);
    message << rest;
  };
  // This part has no noun after its number, so it is worded here and not through Count.
  if (tally.known > 0) {
    message << "; " << tally.known << (tally.known == 1 ? " was" : " were") << " in dates already";
  }
  part(tally.contacts_without_date, "contact", "contacts", "has", "have", " no date");
  part(tally.contacts_without_name, "contact", "contacts", "has", "have", " no name");
  part(tally.dates_unread, "date", "dates", "has", "have", " no month and day");
  part(tally.events_not_yearly, "event", "events", "does", "do",
       " not recur every year on one day");
  part(tally.events_without_summary, "event", "events", "has", "have", " no summary");
}

}  // namespace ostrevan::import
