// The reminder page: banner, today's date, every noted date of the next two weeks, closing.
#pragma once

#include "platform/date.h"
#include "platform/diagnostics.h"
#include "platform/files.h"
#include "shared/text_output.h"

namespace ostrevan::report {

// Writes the whole page for `today_date` to `page`, listing the noted dates read from `fp`, the
// reminder file, which is null when it could not be opened. What the
// user should know of the file goes to `diagnostics`. False when memory ran out before the page
// was whole: it then holds what it had so far.
[[nodiscard]] bool Write_Reminder_Page(const platform::date& today_date, platform::ByteSource* fp,
                                       shared::TextOutput& page,
                                       platform::Diagnostics& diagnostics);

}  // namespace ostrevan::report
