// One run of the import: dates read through the page's own reader, its bytes copied to its new
// text, and each address book's or calendar's records added after them; each fault told as it is
// found, which ends the run with nothing added.
#pragma once

#include <cstddef>
#include <string_view>

#include "import/book_reader.h"
#include "import/dates_copy.h"
#include "import/found_dates.h"
#include "import/import_wording.h"
#include "import/known_records.h"
#include "import/new_records.h"
#include "import/property_text.h"
#include "platform/diagnostics.h"
#include "platform/files.h"
#include "platform/replaced_file.h"
#include "shared/text_output.h"

namespace ostrevan::import {

// The memory of a run, the same whatever the files hold; static in the program, so that no file
// can make it fail to come by.
struct ImportMemory {
  BookMemory book;
  char dates_block[64 * 1024];
  char output[shared::TextOutput::kDefaultBufferSize];
  PropertyText occasion;
  PropertyText encoded;
};

class ImportRun {
 public:
  // `kept` bounds a line of a book kept, as ContentLines' `kept`; `most` the records compared.
  ImportRun(platform::ByteSource& old_dates, platform::NewFile& new_dates,
            platform::Diagnostics& diagnostics, ImportMemory& memory,
            std::size_t kept = ContentLines::kMostKept,
            std::size_t most = KnownRecords::kMostRecords);
  ImportRun(const ImportRun&) = delete;
  ImportRun& operator=(const ImportRun&) = delete;

  // Each false having told why, after which nothing may be added. Dates first, read to its end.
  bool Read_Dates();
  bool Read_Book(std::string_view name, platform::ByteSource& book);
  // The rest of dates after the records added, all of the new text written out.
  bool Finish();
  const Tally& tally() const { return tally_; }
  // Whether a record of dates ended the reading, which the page's line told of.
  bool Dates_Need_Mending() const { return dates_need_mending_; }

 private:
  void Tell(DatesFault fault, int error_number = 0);

  platform::Diagnostics& diagnostics_;
  shared::TextOutput out_;
  DatesCopy dates_;
  KnownRecords known_;
  Tally tally_;
  DatesEncoding encoding_;
  NewRecords records_;
  BookReader books_;
  bool dates_need_mending_ = false;
};

}  // namespace ostrevan::import
