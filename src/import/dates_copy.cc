// Copying dates through a block of its own, and looking at what goes by.
#include "import/dates_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "reminder_file/text_input.h"

namespace ostrevan::import {

namespace {

// Hands the dates to a reader while writing the same bytes to the new text, so both are done in
// one pass. Look_At() gathers from each block what Before_First_Record() later judges by, which
// therefore needs the reading to have reached its end. Copy_Rest() comes last, since it writes
// what is left in the block and then reuses it.
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// As the page reads white space between records, and before the first one, in its occasion.
bool Is_White_Space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

DatesCopy::DatesCopy(platform::ByteSource& dates, shared::TextOutput& out, std::span<char> block)
    : dates_(dates), out_(out), block_(block) {}

std::ptrdiff_t DatesCopy::Read(char* buffer, std::size_t size) {
  // A block that begins with the Ctrl-Z has nothing to serve, so the loop comes round once more
  // and ends at at_end_.
  while (served_ == head_end_) {
    if (at_end_) return 0;
    const std::ptrdiff_t count = dates_.Read(block_.data(), block_.size());
    if (count <= 0) {
      at_end_ = true;
      return count;
    }
    block_end_ = static_cast<std::size_t>(count);
    const void* const end_of_text =
        std::memchr(block_.data(), reminder_file::kEndOfText, block_end_);
    head_end_ =
        end_of_text != nullptr ? static_cast<const char*>(end_of_text) - block_.data() : block_end_;
    at_end_ = at_end_of_text_ = end_of_text != nullptr;
    served_ = 0;
    Look_At({block_.data(), head_end_});
    out_.Write_Text({block_.data(), head_end_});
  }
  const std::size_t count = std::min(size, head_end_ - served_);
  std::memcpy(buffer, block_.data() + served_, count);
  served_ += count;
  return static_cast<std::ptrdiff_t>(count);
}

void DatesCopy::Look_At(std::string_view bytes) {
  if (bytes.empty()) return;
  for (std::size_t i = 0; i < bytes.size() && size_ + i < sizeof start_; ++i) {
    start_[size_ + i] = bytes[i];
  }
  not_white_ += static_cast<std::uint64_t>(
      std::count_if(bytes.begin(), bytes.end(), [](char c) { return !Is_White_Space(c); }));
  if (const std::size_t line_feed = bytes.rfind('\n'); line_feed != std::string_view::npos) {
    any_line_end_ = true;
    // When "\r\n" is split between blocks, the line feed comes first in its block and the '\r' is
    // in last_.
    carriage_return_line_ends_ = (line_feed > 0 ? bytes[line_feed - 1] : last_) == '\r';
  }
  last_ = bytes.back();
  size_ += bytes.size();
}

std::string_view DatesCopy::Line_End() const {
  if (!any_line_end_) return shared::kPlatformLineEnd == shared::LineEnd::kLineFeed ? "\n" : "\r\n";
  return carriage_return_line_ends_ ? "\r\n" : "\n";
}

bool DatesCopy::Before_First_Record(platform::NewFile& file) {
  const bool marked = std::string_view(start_, std::min<std::uint64_t>(size_, 3)) == kByteOrderMark;
  // The mark's three bytes count as not white, so a marked file without records has exactly 3.
  if (not_white_ == (marked ? kByteOrderMark.size() : 0)) {
    if (!out_.Flush()) {
      errno = out_.Error_Number();
      return false;
    }
    return file.Keep_First(marked ? kByteOrderMark.size() : 0);
  }
  // Text ending in "b\r" among "\r\n" lines lacks only the line feed; a whole line end would
  // double the '\r'.
  if (last_ == '\r' && Line_End() == "\r\n") {
    out_.Write_Text("\n");
  } else if (last_ != '\n') {
    out_.Write_Text(Line_End());
  }
  return true;
}

bool DatesCopy::Copy_Rest() {
  if (!at_end_of_text_) return true;
  // Begins with the Ctrl-Z itself, at head_end_.
  out_.Write_Text({block_.data() + head_end_, block_end_ - head_end_});
  for (;;) {
    const std::ptrdiff_t count = dates_.Read(block_.data(), block_.size());
    if (count <= 0) return count == 0;
    out_.Write_Text({block_.data(), static_cast<std::size_t>(count)});
  }
}

}  // namespace ostrevan::import
