// ostrevan: prints the noted dates of the next two weeks, when the file "okay" is present.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "platform/date.h"
#include "platform/text_input.h"
#include "platform/text_output.h"
#include "reminder_file/reminder_file.h"
#include "report/report.h"

namespace {

// Says on standard error what went wrong, and why where there is more to say.
int Fail(const char* what, const char* why = nullptr) {
  if (why != nullptr) {
    std::fprintf(stderr, "ostrevan: %s: %s\n", what, why);
  } else {
    std::fprintf(stderr, "ostrevan: %s\n", what);
  }
  return EXIT_FAILURE;
}

}  // namespace

int main() {
  using namespace ostrevan;
  if (!platform::Open_And_Keep(report::kRunMarkerFileName)) return EXIT_SUCCESS;

  const std::optional<platform::date> today_date = platform::getdate();
  if (!today_date) return Fail("cannot read today's date from the clock");
  platform::StandardOutput standard_output;
  std::optional<platform::TextOutput> page;
  try {
    page.emplace(standard_output);
    report::Write_Reminder_Page(*today_date, platform::FileSource::Open(reminder_file::kFileName),
                                *page);
  } catch (const std::bad_alloc&) {
    // What the page has so far still goes out.
    if (page) page->Flush();
    return Fail("out of memory");
  }
  if (!page->Flush()) return Fail("write error", std::strerror(page->Error_Number()));
  return EXIT_SUCCESS;
}
