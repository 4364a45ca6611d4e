// An open-addressed table of hashes, grown by doubling while at most three quarters full.
#include "import/known_records.h"

#include <cstdlib>

namespace ostrevan::import {

namespace {

constexpr int kFirstBits = 10;
// Spreads FNV-1a's bits over the slot's index.
constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15ull;

}  // namespace

KnownRecords::~KnownRecords() {
  std::free(slots_);
}

// Probes one slot after another from the top `bits_` bits of the product. It needs a table, and at
// least one empty slot, or the search for a new hash would never end.
std::uint64_t* KnownRecords::Slot_Of(std::uint64_t hash) const {
  const std::size_t mask = (std::size_t{1} << bits_) - 1;
  for (std::size_t index = static_cast<std::size_t>((hash * kSpread) >> (64 - bits_));;
       index = (index + 1) & mask) {
    if (slots_[index] == hash || slots_[index] == 0) return &slots_[index];
  }
}

KnownRecords::Outcome KnownRecords::Add(std::uint64_t hash) {
  const std::uint64_t kept = hash == 0 ? 1 : hash;
  // Looked up before the bound is checked, so a full table still knows what it holds.
  if (slots_ != nullptr && *Slot_Of(kept) == kept) return Outcome::kKnown;
  if (count_ == most_) return Outcome::kFull;
  // With 1024 slots the 768th hash still fits and the 769th doubles the table. Without a table, 4
  // > 3 makes the first one.
  if ((count_ + 1) * 4 > (std::size_t{3} << bits_) && !Grow()) return Outcome::kOutOfMemory;
  *Slot_Of(kept) = kept;
  ++count_;
  return Outcome::kNew;
}

bool KnownRecords::Grow() {
  const int bits = bits_ == 0 ? kFirstBits : bits_ + 1;
  auto* const slots = static_cast<std::uint64_t*>(std::calloc(std::size_t{1} << bits, 8));
  if (slots == nullptr) return false;
  std::uint64_t* const old = slots_;
  const std::size_t old_size = old == nullptr ? 0 : std::size_t{1} << bits_;
  slots_ = slots;
  bits_ = bits;
  // Slot_Of reads `slots_` and `bits_`, so both must be the new ones by now.
  for (std::size_t i = 0; i < old_size; ++i) {
    if (old[i] != 0) *Slot_Of(old[i]) = old[i];
  }
  std::free(old);
  return true;
}

}  // namespace ostrevan::import
