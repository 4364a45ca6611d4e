// Writing entry lines with fixed-size copies: a lead and an occasion are copied as whole blocks,
// which is much faster than copies of their own lengths, and then the line goes on from where
// each really ends.
#include "report/entry_lines.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ostrevan::report {

namespace {

// An occasion up to this long is copied as one block; the reader's text may be read that far.
constexpr std::size_t kOccasionBlock = 64;
static_assert(kOccasionBlock <= reminder_file::PaddedText::kPadding);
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

// Puts the line at `out`, which has room for kMostPerLine bytes, for an occasion that fits its
// block; returns the line's end.
char* Put_Line(char* out, const EntryLead& lead, const reminder_file::PaddedText& occasion) {
  Copy_Block<EntryLead::kReadable>(out, lead.text);
  out += lead.length;
  Copy_Block<kOccasionBlock>(out, occasion.data());
  out += occasion.size();
  *out++ = '\n';
  return out;
}

}  // namespace

void Write_Entry_Line(TextOutput& page, const EntryLead& lead,
                      const reminder_file::PaddedText& occasion) {
  if (occasion.size() <= kOccasionBlock) {
    if (char* const out = page.Reserve(kMostPerLine)) {
      page.Commit(Put_Line(out, lead, occasion) - out);
      return;
    }
  }
  // With room for each line feed to become two bytes.
  page.Keep_Together(lead.length + 2 * occasion.size() + 2);
  page.Write_Text(std::string_view(lead.text, lead.length));
  page.Write_Text(occasion.View());
  page.Write_Text("\n");
}

bool Write_Entry_Lines(TextOutput& page, std::span<const reminder_file::Entry> entries,
                       ListedDates& listed) {
  bool wrote_any = false;
  std::size_t next = 0;
  // Room for all of them is made sure of once, and the place to write is kept in a local, so
  // that each line costs little more than its copies.
  if (char* const start = page.Reserve(entries.size() * kMostPerLine)) {
    char* out = start;
    for (; next < entries.size(); ++next) {
      const reminder_file::Entry& entry = entries[next];
      const EntryLead* const lead = listed.Find(entry.month, entry.day);
      if (lead == nullptr) continue;
      if (entry.occasion.size() > kOccasionBlock) break;
      wrote_any = true;
      out = Put_Line(out, *lead, entry.occasion);
    }
    page.Commit(out - start);
  }
  for (; next < entries.size(); ++next) {
    const reminder_file::Entry& entry = entries[next];
    if (const EntryLead* const lead = listed.Find(entry.month, entry.day)) {
      wrote_any = true;
      Write_Entry_Line(page, *lead, entry.occasion);
    }
  }
  return wrote_any;
}

}  // namespace ostrevan::report
