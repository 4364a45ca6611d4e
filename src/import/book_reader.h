// An address book or a calendar file read whole: its cards and events, each within its
// components, every line of it a content line, and each date found handed on as a record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "import/book_fault.h"
#include "import/cards.h"
#include "import/content_lines.h"
#include "import/events.h"
#include "import/found_dates.h"
#include "import/property_text.h"
#include "platform/files.h"

namespace ostrevan::import {

// The memory a book is read in, the same whatever the file holds.
struct BookMemory {
  char input[64 * 1024];
  char kept[ContentLines::kMostKept];
  PropertyText name;
  PropertyText candidate;
  PropertyText summary;
};

class BookReader {
 public:
  // Components within components past this many are a fault: no file needs so many.
  static constexpr std::size_t kMostDepth = 8;

  // `kept` is the most of a line that is kept, as ContentLines' `kept`.
  explicit BookReader(BookMemory& memory, std::size_t kept = ContentLines::kMostKept,
                      std::size_t input = sizeof(BookMemory::input));
  BookReader(const BookReader&) = delete;
  BookReader& operator=(const BookReader&) = delete;

  // Reads `source` to its end; none, or the fault that ended it. The fault's text lasts until
  // the next reading.
  std::optional<BookFault> Read(platform::ByteSource& source, RecordSink& sink, Tally& tally);

 private:
  static constexpr std::size_t kMostComponentName = 32;
  struct Component {
    char name[kMostComponentName];
    std::size_t length;
    std::uint64_t line;
    std::string_view View() const { return {name, length}; }
  };

  std::optional<BookFault> Take(const ContentLine& line, ContentLines& lines, RecordSink& sink,
                                Tally& tally);
  std::optional<BookFault> Begin(const ContentLine& line, ContentLines& lines);
  std::optional<BookFault> End(const ContentLine& line, RecordSink& sink, Tally& tally);
  bool In(std::size_t depth, std::string_view name) const;

  BookMemory& memory_;
  const std::size_t kept_;
  const std::size_t input_;
  Card card_;
  Event event_;
  Component open_[kMostDepth];
  std::size_t depth_ = 0;
  bool begun_ = false;
};

}  // namespace ostrevan::import
