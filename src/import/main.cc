// ostrevan-import: adds the birthdays and anniversaries of address books, and the yearly events of
// calendars, to "dates" as records, replacing the file at once.
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "import/import_run.h"
#include "import/import_wording.h"
#include "platform/diagnostics.h"
#include "platform/files.h"
#include "platform/replaced_file.h"
#include "platform/standard_input.h"
#include "platform/standard_output.h"
#include "shared/file_names.h"
#include "shared/run_faults.h"
#include "shared/text_output.h"

namespace {

using namespace ostrevan;

platform::StandardError standard_error("ostrevan-import");

// Static, so that running out of memory cannot keep a run from its buffers.
import::ImportMemory memory;
char summary_buffer[1024];

constexpr std::string_view kUsage =
    "Usage: ostrevan-import [FILE]...\n"
    "Adds the birthdays and anniversaries of address books (vCard, .vcf) and the yearly events\n"
    "of calendars (iCalendar, .ics) to dates in the current folder; reads standard input where\n"
    "no FILE is named, or for -. See man ostrevan-import.\n";

// Used for both the usage and the summary, and returns the exit status of the program.
int Say(std::string_view text) {
  platform::StandardOutput standard_output;
  shared::TextOutput out(standard_output, summary_buffer);
  out.Write_Text(text);
  return shared::Finish(out, standard_output, standard_error, true);
}

// A lone "-" is standard input; any other argument that begins with a dash is an option.
bool Is_Option(std::string_view argument) {
  // An empty argument is no option and goes on as a file's name. A bare "--" is one, and is told
  // as unknown.
  return argument.size() > 1 && argument[0] == '-';
}

// What a run that ended part way says last; dates is left as it was.
int Nothing_Added(bool mend_first = false) {
  reminder_file::Message message;
  import::Word_Nothing_Added(mend_first, message);
  standard_error.Tell(message.View());
  return EXIT_FAILURE;
}

// Tells two things in turn: what went wrong with dates, then that nothing was added.
int Tell_Dates_Fault(import::DatesFault fault, int error_number) {
  reminder_file::Message message;
  import::Word_Dates_Fault(fault, error_number, message);
  standard_error.Tell(message.View());
  return Nothing_Added();
}

// Standard input where no file is named, and for "-".
bool Read_Book(import::ImportRun& run, const char* name) {
  if (std::string_view(name) == "-") {
    platform::StandardInput input;
    return run.Read_Book(import::kStandardInputName, input);
  }
  platform::FileSource book(name);
  // Only a failure to open is told here; when the run's own reading returns false, no words are
  // added to it.
  if (!book.Is_Open()) {
    reminder_file::Message message;
    import::Word_Book_Not_Opened(name, book.Open_Error(), message);
    standard_error.Tell(message.View());
    return false;
  }
  return run.Read_Book(name, book);
}

}  // namespace

int main(int argc, char** argv) {
  // All arguments are checked before dates is opened, so a bad option after good file names still
  // stops the run early. The first option decides: "-x --help" complains of -x, and "--help -x"
  // shows the usage.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!Is_Option(argument)) continue;
    if (argument == "--help" || argument == "-h") return Say(kUsage);
    reminder_file::Message message;
    import::Word_Unknown_Option(argument, message);
    standard_error.Tell(message.View());
    return EXIT_FAILURE;
  }

  platform::ReplacedFile dates(shared::kFileName);
  switch (dates.Failed()) {
    case platform::ReplacedFile::Failure::kNone:
      break;
    case platform::ReplacedFile::Failure::kOpening:
      return Tell_Dates_Fault(import::DatesFault::kNotOpened, dates.Error_Number());
    case platform::ReplacedFile::Failure::kNotRegular:
      // The wording of this fault uses no error number, so 0 stands in its place.
      return Tell_Dates_Fault(import::DatesFault::kNotRegular, 0);
    case platform::ReplacedFile::Failure::kLinkToNothing:
      return Tell_Dates_Fault(import::DatesFault::kLinkToNothing, 0);
    case platform::ReplacedFile::Failure::kMaking:
      return Tell_Dates_Fault(import::DatesFault::kNotMade, dates.Error_Number());
  }

  import::ImportRun run(dates, dates, standard_error, memory);
  // Dates comes before the books, because their records are compared with those it holds.
  if (!run.Read_Dates()) return Nothing_Added(run.Dates_Need_Mending());
  // Without arguments the loop below has nothing to do, so standard input is read here instead.
  if (argc < 2 && !Read_Book(run, "-")) return Nothing_Added();
  for (int i = 1; i < argc; ++i) {
    // One book that fails ends the whole run. Replace is not reached, so records found in earlier
    // books are not added either.
    if (!Read_Book(run, argv[i])) return Nothing_Added();
  }
  // With nothing new, dates is not replaced at all, and the run goes straight to its summary.
  if (run.tally().added > 0) {
    // Finish must succeed before Replace, or new text that is not complete could take the place of
    // dates.
    if (!run.Finish()) return Nothing_Added();
    switch (dates.Replace()) {
      case platform::ReplacedFile::Replacement::kDone:
        break;
      case platform::ReplacedFile::Replacement::kChanged:
        return Tell_Dates_Fault(import::DatesFault::kChanged, 0);
      case platform::ReplacedFile::Replacement::kFailed:
        // errno is read straight after Replace, before any other call can change it.
        return Tell_Dates_Fault(import::DatesFault::kNotReplaced, errno);
    }
  }

  // Any replacement is done by now, so a failure to write the summary cannot undo it.
  reminder_file::Message summary;
  import::Word_Summary(run.tally(), summary);
  summary << '\n';
  return Say(summary.View());
}
