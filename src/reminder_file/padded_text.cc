// Memory for the reader's text, with its padding of sentinels.
#include "reminder_file/padded_text.h"

#include <cstdlib>
#include <cstring>

namespace ostrevan::reminder_file {

PaddedBuffer::~PaddedBuffer() {
  std::free(memory_);
}

bool PaddedBuffer::Resize(std::size_t capacity, std::size_t end) {
  char* const resized = static_cast<char*>(std::realloc(memory_, capacity + PaddedText::kPadding));
  if (resized == nullptr) return false;
  memory_ = resized;
  End_At(end);
  return true;
}

void PaddedBuffer::End_At(std::size_t end) {
  std::memset(memory_ + end, kSentinel, PaddedText::kPadding);
}

}  // namespace ostrevan::reminder_file
