// The records dates holds and those added to it, by their hashes: whether a record is there
// already. The table grows with them, up to a bound, so that no files can fill memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ostrevan::import {

class KnownRecords {
 public:
  // Dates and the files read may hold this many different records together; 16 MiB of table.
  static constexpr std::size_t kMostRecords = 1'500'000;

  enum class Outcome : std::uint8_t { kNew, kKnown, kFull, kOutOfMemory };

  explicit KnownRecords(std::size_t most = kMostRecords) : most_(most) {}
  KnownRecords(const KnownRecords&) = delete;
  KnownRecords& operator=(const KnownRecords&) = delete;
  ~KnownRecords();

  // Keeps `hash` where it is new.
  Outcome Add(std::uint64_t hash);

 private:
  bool Grow();
  std::uint64_t* Slot_Of(std::uint64_t hash) const;

  const std::size_t most_;
  std::uint64_t* slots_ = nullptr;  // 0 where empty; a hash of 0 is kept as 1
  int bits_ = 0;
  std::size_t count_ = 0;
};

}  // namespace ostrevan::import
