// The reminder page: banner, today's date, every noted date of the next two weeks, closing.
#pragma once

#include <memory>

#include "platform/date.h"
#include "platform/text_input.h"
#include "platform/text_output.h"

namespace ostrevan::report {

// Only when this file exists does a run go ahead.
inline constexpr char kRunMarkerFileName[] = "okay";

// Writes the whole page for `today_date` to `page`, listing the noted dates read from `fp`, the
// reminder file, which is null when it could not be opened, and is closed once read.
void Write_Reminder_Page(const platform::date& today_date, std::unique_ptr<platform::ByteSource> fp,
                         platform::TextOutput& page);

}  // namespace ostrevan::report
