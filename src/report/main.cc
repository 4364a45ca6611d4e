// ostrevan: prints the noted dates of the next two weeks, when the file "okay" is present.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/date.h"
#include "platform/text_input.h"
#include "platform/text_output.h"
#include "reminder_file/reminder_file.h"
#include "report/report.h"

int main() {
  using namespace ostrevan;
  // Only its presence counts; it stays open until the program ends.
  std::FILE* test2 = std::fopen(report::kRunMarkerFileName, "r");
  if (test2 == nullptr) return EXIT_SUCCESS;

  const platform::date today_date = platform::getdate();
  platform::StandardOutput standard_output;
  platform::TextOutput page(standard_output);
  report::Write_Reminder_Page(today_date, platform::FileSource::Open(reminder_file::kFileName),
                              page);
  if (!page.Flush()) {
    std::fprintf(stderr, "ostrevan: write error: %s\n", std::strerror(page.Error_Number()));
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
