// The table that counts identical records.
#include "ics/record_uids.h"

namespace ostrevan::ics {

// Probes slot by slot from the hash's remainder; at most half the slots are ever filled, so an
// empty one ends each search for a new hash.
RecordName RecordNames::Name(std::uint64_t hash) {
  const std::uint64_t number = records_++;
  for (std::uint32_t index = static_cast<std::uint32_t>(hash) % kSlots;;
       index = (index + 1) % kSlots) {
    Slot& slot = slots_[index];
    if (slot.count != 0 && slot.hash == hash) return {hash, slot.count++};
    if (slot.count == 0) {
      // Hashes already kept still count on.
      if (kept_ == kMostKept) return {hash, number};
      slot = {hash, 1};
      ++kept_;
      return {hash, 0};
    }
  }
}

}  // namespace ostrevan::ics
