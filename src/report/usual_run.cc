// The usual path's loop: a lead and an occasion are copied as whole blocks, which is much faster
// than copies of their own lengths, and the line then goes on from where each really ends.
#include "report/usual_run.h"

#include <cstring>
#include <span>

namespace ostrevan::report {

namespace {

using reminder_file::Entry;

// A usual record's occasion ends before kUsualReach, so it fits this block, which the reader's
// text may be read that far past.
constexpr std::size_t kOccasionBlock = 64;
static_assert(kUsualReach <= kOccasionBlock &&
              kOccasionBlock <= reminder_file::PaddedText::kPadding);
constexpr std::size_t kMostPerLine = EntryLead::kReadable + kOccasionBlock + 1;

template <std::size_t kSize>
void Copy_Block(char* to, const char* from) {
  static_assert(kSize % 16 == 0);
#if defined(__SSE2__)
  // Spelled out, as a plain memcpy of this size may become a slow string instruction.
  for (std::size_t i = 0; i < kSize; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
  }
#else
  std::memcpy(to, from, kSize);
#endif
}

}  // namespace

UsualRun Write_Usual_Run(reminder_file::ReminderFile& dates, ListedDates& listed,
                         shared::TextOutput& page) {
  const reminder_file::PaddedText text = dates.Text_Ahead();
  bool listed_any = false;
  std::size_t taken;
  if (const std::span<char> room = page.Reserve(kMostPerLine); !room.empty()) {
    char* out = room.data();
    // The last place where a line still fits.
    char* const last = room.data() + room.size() - kMostPerLine;
    taken = Read_Usual_Records(text, [&](const Entry& entry) {
      if (const EntryLead* const lead = listed.Find(entry.month, entry.day)) {
        Copy_Block<EntryLead::kReadable>(out, lead->text);
        out += lead->length;
        Copy_Block<kOccasionBlock>(out, entry.occasion.data());
        out += entry.occasion.size();
        *out++ = '\n';
      }
      return out <= last;
    });
    listed_any = out != room.data();
    page.Commit(out - room.data());
  } else {
    // No room to put lines in, as where line ends are more than line feeds: each is written.
    taken = Read_Usual_Records(text, [&](const Entry& entry) {
      if (const EntryLead* const lead = listed.Find(entry.month, entry.day)) {
        Write_Entry_Line(page, *lead, entry.occasion);
        listed_any = true;
      }
      return true;
    });
  }
  dates.Take(taken);
  return {taken != 0, listed_any};
}

}  // namespace ostrevan::report
