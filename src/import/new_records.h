// The records added to dates: each occasion made from its name in its safe form and in the file's
// encoding, compared with what the file holds, and written after its text in its line ends.
#pragma once

#include <cstdint>
#include <string_view>

#include "import/dates_copy.h"
#include "import/found_dates.h"
#include "import/known_records.h"
#include "import/property_text.h"
#include "platform/diagnostics.h"
#include "platform/replaced_file.h"
#include "shared/text_output.h"

namespace ostrevan::import {

// Where dates is not UTF-8, its new text is written in Latin-1: an occasion of it shows which.
struct DatesEncoding {
  bool latin1 = false;
  char shown[64] = {};
  std::size_t shown_size = 0;
  std::string_view Shown() const { return {shown, shown_size}; }
};

class NewRecords final : public RecordSink {
 public:
  NewRecords(KnownRecords& known, DatesCopy& dates, platform::NewFile& file,
             shared::TextOutput& out, const DatesEncoding& encoding, Tally& tally,
             platform::Diagnostics& diagnostics, PropertyText& occasion, PropertyText& encoded);
  NewRecords(const NewRecords&) = delete;
  NewRecords& operator=(const NewRecords&) = delete;

  // The file whose records come next, for what is told of them.
  void Set_File(std::string_view name) { file_name_ = name; }
  // False, having told why, where the record cannot be added.
  bool Add(std::string_view name, Occasion occasion, MonthDay date, std::uint64_t line) override;

 private:
  bool Encode(std::uint64_t line);

  KnownRecords& known_;
  DatesCopy& dates_;
  platform::NewFile& file_;
  shared::TextOutput& out_;
  const DatesEncoding& encoding_;
  Tally& tally_;
  platform::Diagnostics& diagnostics_;
  PropertyText& occasion_;
  PropertyText& encoded_;
  std::string_view file_name_;
};

}  // namespace ostrevan::import
