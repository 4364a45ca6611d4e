// The page's entry lines: the listed entries of the reminder file, in file order. A large file is
// read in chunks of whole lines, which several threads turn into entry lines at once.
#pragma once

#include <cstddef>

#include "platform/text_input.h"
#include "platform/text_output.h"
#include "report/listed_dates.h"

namespace ostrevan::report {

// How the reading of a reminder file is shared out among threads.
struct ReadingPlan {
  // The file is cut every this many bytes, each cut moved on to where the next line starts.
  std::size_t chunk_size;
  // Threads that read chunks and turn them into entry lines, besides the one that writes them out,
  // which does so too while it waits for them. With none, or for a file of one chunk or one that
  // cannot be read at offsets, a single thread reads the file from start to end.
  unsigned helpers;

  // A helper for each processor but one, up to six.
  static ReadingPlan For_This_Machine();
};

struct EntryLinesWritten {
  bool listed_any;   // at least one entry line was written
  bool read_failed;  // a read error ended the text
};

// Writes to `page` the entry line of every entry of `file` that `window` lists.
EntryLinesWritten Write_Entry_Lines(platform::ByteSource& file, const Window& window,
                                    platform::TextOutput& page, const ReadingPlan& plan);

}  // namespace ostrevan::report
