// The records' hashes, and the table that counts identical ones.
#include "ics/record_uids.h"

#include <charconv>

namespace ostrevan::ics {

namespace {

constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;

std::uint64_t Hash_More(std::uint64_t hash, std::string_view bytes) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= kPrime;
  }
  return hash;
}

std::uint64_t Hash_Number(std::uint64_t hash, int number) {
  char digits[8];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
  return Hash_More(Hash_More(hash, ";"), std::string_view(digits, written.ptr - digits));
}

}  // namespace

std::uint64_t Record_Hash(std::string_view occasion, std::int16_t month, std::int16_t day) {
  return Hash_Number(Hash_Number(Hash_More(kOffsetBasis, occasion), month), day);
}

RecordNames::RecordNames() : slots_(static_cast<Slot*>(std::calloc(kSlots, sizeof(Slot)))) {}

RecordNames::~RecordNames() {
  std::free(slots_);
}

RecordName RecordNames::Name(std::uint64_t hash) {
  const std::uint64_t number = records_++;
  for (std::uint32_t index = static_cast<std::uint32_t>(hash) % kSlots;;
       index = (index + 1) % kSlots) {
    Slot& slot = slots_[index];
    if (slot.count != 0 && slot.hash == hash) return {hash, slot.count++};
    if (slot.count == 0) {
      if (kept_ == kMostKept) return {hash, number};
      slot = {hash, 1};
      ++kept_;
      return {hash, 0};
    }
  }
}

}  // namespace ostrevan::ics
