// The records' hashes.
#include "shared/record_hash.h"

#include <charconv>

namespace ostrevan::shared {

namespace {

// Chains one running 64-bit FNV-1a hash through a record's occasion, month and day, in that order.
constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;

std::uint64_t Hash_More(std::uint64_t hash, std::string_view bytes) {
  for (const char c : bytes) {
    // Unsigned first, or a byte from 0x80 up would sign-extend where char is signed.
    hash ^= static_cast<unsigned char>(c);
    hash *= kPrime;
  }
  return hash;
}

std::uint64_t Hash_Number(std::uint64_t hash, int number) {
  char digits[8];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
  // The ';' keeps the numbers apart: month 1, day 12 adds ";1;12" and month 11, day 2 adds
  // ";11;2", not "112" for both.
  return Hash_More(Hash_More(hash, ";"), std::string_view(digits, written.ptr - digits));
}

}  // namespace

std::uint64_t Record_Hash(std::string_view occasion, std::int16_t month, std::int16_t day) {
  return Hash_Number(Hash_Number(Hash_More(kOffsetBasis, occasion), month), day);
}

}  // namespace ostrevan::shared
