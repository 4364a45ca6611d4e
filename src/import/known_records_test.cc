// The table of records held: each hash kept through every growth, none twice, and a bound.
#include "import/known_records.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ostrevan::import {
namespace {

TEST(KnownRecords, KnowsEveryHashAsItGrows) {
  KnownRecords known;
  std::uint64_t hash = 1;
  const auto next = [&] { return hash = hash * 6364136223846793005ull + 1442695040888963407ull; };
  for (int i = 0; i < 200000; ++i) EXPECT_EQ(known.Add(next()), KnownRecords::Outcome::kNew);
  hash = 1;
  for (int i = 0; i < 200000; ++i) {
    ASSERT_EQ(known.Add(next()), KnownRecords::Outcome::kKnown) << i;
  }
  // 0 stands for an empty slot, and is kept as 1.
  EXPECT_EQ(known.Add(0), KnownRecords::Outcome::kNew);
  EXPECT_EQ(known.Add(0), KnownRecords::Outcome::kKnown);
}

TEST(KnownRecords, KeepsNoMoreThanItsBound) {
  KnownRecords known(3);
  for (const std::uint64_t hash : {10u, 20u, 30u})
    EXPECT_EQ(known.Add(hash), KnownRecords::Outcome::kNew);
  EXPECT_EQ(known.Add(40), KnownRecords::Outcome::kFull);
  EXPECT_EQ(known.Add(20), KnownRecords::Outcome::kKnown);
}

}  // namespace
}  // namespace ostrevan::import
