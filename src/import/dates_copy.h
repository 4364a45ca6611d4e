// The bytes of dates as the page's reader takes them, copied to the new text as they go by, up to
// a Ctrl-Z, which ends the text the page reads; and what they say of how new records follow them:
// after a line end, in the file's own, and before the Ctrl-Z and all after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/files.h"
#include "platform/replaced_file.h"
#include "shared/text_output.h"

namespace ostrevan::import {

class DatesCopy final : public platform::ByteSource {
 public:
  DatesCopy(platform::ByteSource& dates, shared::TextOutput& out, std::span<char> block);
  DatesCopy(const DatesCopy&) = delete;
  DatesCopy& operator=(const DatesCopy&) = delete;

  // The file's bytes, ending at a Ctrl-Z as the page reads them; each block copied as it comes.
  std::ptrdiff_t Read(char* buffer, std::size_t size) override;

  // Before the first new record: the line end its last line lacks; or, where the file holds
  // nothing but white space, which would begin the first occasion, the file without it but for
  // its byte order mark. False on failure, with errno set.
  bool Before_First_Record(platform::NewFile& file);
  // After the last record: a Ctrl-Z and what followed it. False at a failure to read it, with
  // errno set.
  bool Copy_Rest();
  std::string_view Line_End() const;

 private:
  void Look_At(std::string_view bytes);

  platform::ByteSource& dates_;
  shared::TextOutput& out_;
  const std::span<char> block_;
  std::size_t served_ = 0;
  std::size_t head_end_ = 0;  // where a Ctrl-Z is in the block, or its end
  std::size_t block_end_ = 0;
  bool at_end_ = false;
  bool at_end_of_text_ = false;  // a Ctrl-Z ended it, before the data's end
  // What the text before the Ctrl-Z has shown so far.
  std::uint64_t size_ = 0;
  char start_[3] = {};
  std::uint64_t not_white_ = 0;
  char last_ = '\0';
  bool carriage_return_line_ends_ = false;
  bool any_line_end_ = false;
};

}  // namespace ostrevan::import
