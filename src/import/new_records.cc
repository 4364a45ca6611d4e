// Each record's occasion made, encoded, compared and written.
#include "import/new_records.h"

#include <cerrno>

#include "import/import_wording.h"
#include "import/safe_names.h"
#include "import/text_encodings.h"
#include "shared/record_hash.h"

namespace ostrevan::import {

namespace {

// Plain ASCII, so these endings are the same bytes in UTF-8 and in Latin-1.
constexpr std::string_view kBirthday = "'s birthday";
constexpr std::string_view kAnniversary = "'s anniversary";

}  // namespace

// The references are kept, not copied, so what they refer to must outlive this object. The two
// texts must be different buffers: Encode reads one while it fills the other.
NewRecords::NewRecords(KnownRecords& known, DatesCopy& dates, platform::NewFile& file,
                       shared::TextOutput& out, const DatesEncoding& encoding, Tally& tally,
                       platform::Diagnostics& diagnostics, PropertyText& occasion,
                       PropertyText& encoded)
    : known_(known),
      dates_(dates),
      file_(file),
      out_(out),
      encoding_(encoding),
      tally_(tally),
      diagnostics_(diagnostics),
      occasion_(occasion),
      encoded_(encoded) {}

bool NewRecords::Add(std::string_view name, Occasion occasion, MonthDay date, std::uint64_t line) {
  occasion_.Clear();
  Append_Safe_Name(name, occasion_);
  // An occasion of neither kind keeps the name alone.
  if (occasion == Occasion::kBirthday) occasion_.Append(kBirthday);
  if (occasion == Occasion::kAnniversary) occasion_.Append(kAnniversary);
  // Encoding comes before hashing, so that the bytes compared are those that would be written to
  // dates.
  if (encoding_.latin1 && !Encode(line)) return false;
  const std::string_view text = encoding_.latin1 ? encoded_.View() : occasion_.View();
  reminder_file::Message message;
  // Add also keeps a new hash, so a record that the books hold twice is written once and counted
  // as known the second time.
  switch (known_.Add(shared::Record_Hash(text, static_cast<std::int16_t>(date.month),
                                         static_cast<std::int16_t>(date.day)))) {
    case KnownRecords::Outcome::kKnown:
      ++tally_.known;
      // A known record is no failure; the reading goes on.
      return true;
    case KnownRecords::Outcome::kFull:
      Word_Too_Many_Records(file_name_, line, message);
      diagnostics_.Tell(message.View());
      return false;
    case KnownRecords::Outcome::kOutOfMemory:
      Word_Dates_Fault(DatesFault::kOutOfMemory, 0, message);
      diagnostics_.Tell(message.View());
      return false;
    case KnownRecords::Outcome::kNew:
      break;
  }
  // The count of records added doubles as the sign that this step is still to be done. It
  // therefore has to run before the count goes up, and the tally must not be reset between books.
  if (tally_.added == 0 && !dates_.Before_First_Record(file_)) {
    Word_Dates_Fault(DatesFault::kNotWritten, errno, message);
    diagnostics_.Tell(message.View());
    return false;
  }
  out_.Write_Text(text);
  out_.Write_Text(";");
  out_.Write_Number(date.month);
  out_.Write_Text(";");
  out_.Write_Number(date.day);
  out_.Write_Text(dates_.Line_End());
  ++tally_.added;
  return true;
}

// The occasion in Latin-1, where it can hold it.
bool NewRecords::Encode(std::uint64_t line) {
  encoded_.Clear();
  // Each round takes one character from the UTF-8 text and adds one byte: "é", two bytes there,
  // becomes the single byte 0xE9. On failure `encoded_` is left part filled, and Add returns
  // without using it.
  for (std::string_view rest = occasion_.View(); !rest.empty();) {
    const std::optional<Latin1Byte> byte = Latin1_Of(rest);
    if (!byte) {
      reminder_file::Message message;
      Word_Not_Latin1(file_name_, line, occasion_.View(), encoding_.Shown(), message);
      diagnostics_.Tell(message.View());
      return false;
    }
    encoded_.Append({&byte->byte, 1});
    rest.remove_prefix(byte->taken);
  }
  return true;
}

}  // namespace ostrevan::import
