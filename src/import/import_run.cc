// The run's steps, and what each tells where it fails.
#include "import/import_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "import/import_wording.h"
#include "import/text_encodings.h"
#include "reminder_file/fault_wording.h"
#include "reminder_file/reminder_file.h"
#include "shared/file_names.h"
#include "shared/record_hash.h"

namespace ostrevan::import {

namespace {

// Keeps the words for the fault that ended the entries, told only where it ends the run.
class EndingFault final : public reminder_file::FaultSink {
 public:
  // Faults that leave the entries going are dropped here; the page's own reading is where they
  // matter to the run's outcome no further than that.
  void Found(const reminder_file::Fault& fault) override {
    if (!reminder_file::Ends_The_Entries(fault.kind)) return;
    reminder_file::Word_Fault(fault, words_);
    found_ = true;
    of_a_record_ = fault.kind != reminder_file::FaultKind::kReadError;
  }
  bool Found_One() const { return found_; }
  // Not a read error: a record to mend.
  bool Of_A_Record() const { return of_a_record_; }
  std::string_view Words() const { return words_.View(); }

 private:
  reminder_file::Message words_;
  bool found_ = false;
  bool of_a_record_ = false;
};

// Steps over one character at a time; a length of 0 means the bytes at the front form none. Empty
// text passes.
bool Is_Utf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = Utf8_Length(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

}  // namespace

// `records_` holds on to `known_`, `dates_`, `out_`, `encoding_` and `tally_`, and `dates_` to
// `out_`, so the class must go on declaring them in that order.
ImportRun::ImportRun(platform::ByteSource& old_dates, platform::NewFile& new_dates,
                     platform::Diagnostics& diagnostics, ImportMemory& memory, std::size_t kept,
                     std::size_t most)
    : diagnostics_(diagnostics),
      out_(new_dates, memory.output, shared::LineEnd::kLineFeed),
      dates_(old_dates, out_, memory.dates_block),
      known_(most),
      records_(known_, dates_, new_dates, out_, encoding_, tally_, diagnostics, memory.occasion,
               memory.encoded),
      books_(memory.book, kept) {}

void ImportRun::Tell(DatesFault fault, int error_number) {
  reminder_file::Message message;
  Word_Dates_Fault(fault, error_number, message);
  diagnostics_.Tell(message.View());
}

bool ImportRun::Read_Dates() {
  EndingFault ending;
  reminder_file::ReminderFile file(dates_, ending);
  while (const std::optional<reminder_file::Entry> entry = file.Read_Entry()) {
    const std::string_view occasion = entry->occasion.View();
    // The first occasion that is not UTF-8, such as "Jos\xe9", settles the encoding for the whole
    // run and is kept as the example a refusal quotes.
    if (!encoding_.latin1 && !Is_Utf8(occasion)) {
      encoding_.latin1 = true;
      // Copied because the entry is gone after this pass, and cut to the room there is; the size
      // is kept apart, with no terminator.
      encoding_.shown_size = std::min(occasion.size(), sizeof encoding_.shown);
      std::memcpy(encoding_.shown, occasion.data(), encoding_.shown_size);
    }
    // Repeats take no room: with `most` at 3, X, Y, Z and X again fit, while W, X, Y and Z end the
    // run at Z.
    switch (known_.Add(shared::Record_Hash(occasion, entry->month, entry->day))) {
      case KnownRecords::Outcome::kFull: {
        reminder_file::Message message;
        Word_Too_Many_Records(shared::kFileName, 0, message);
        diagnostics_.Tell(message.View());
        return false;
      }
      case KnownRecords::Outcome::kOutOfMemory:
        Tell(DatesFault::kOutOfMemory);
        return false;
      default:
        break;
    }
  }
  // The loop also stops without an entry on lack of memory or an ending fault, so reaching here
  // does not yet mean that dates was read whole.
  if (file.Out_Of_Memory()) {
    Tell(DatesFault::kOutOfMemory);
    return false;
  }
  if (ending.Found_One()) {
    diagnostics_.Tell(ending.Words());
    dates_need_mending_ = ending.Of_A_Record();
    return false;
  }
  // Reading goes through the copy into `out_`, and the loop does not look at failed writes.
  if (out_.Error_Number() != 0) {
    Tell(DatesFault::kNotWritten, out_.Error_Number());
    return false;
  }
  return true;
}

bool ImportRun::Read_Book(std::string_view name, platform::ByteSource& book) {
  records_.Set_File(name);
  const std::optional<BookFault> fault = books_.Read(book, records_, tally_);
  // A refusal by `records_` has been told by then, so only the return value carries it on.
  if (fault && fault->kind != BookFaultKind::kRefused) {
    reminder_file::Message message;
    Word_Book_Fault(name, *fault, message);
    diagnostics_.Tell(message.View());
  }
  return !fault;
}

bool ImportRun::Finish() {
  // `errno` is read before any other call can change it.
  if (!dates_.Copy_Rest()) {
    Tell(DatesFault::kNotRead, errno);
    return false;
  }
  // Buffered bytes may meet a full disk only now.
  if (!out_.Flush()) {
    Tell(DatesFault::kNotWritten, out_.Error_Number());
    return false;
  }
  return true;
}

}  // namespace ostrevan::import
