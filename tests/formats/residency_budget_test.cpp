// The residency budget: victims oldest idle first until the load fits, entries
// in use never named, slot reuse last in first out, and the accounts.
#include "assets/formats/residency_budget.h"

#include <gtest/gtest.h>

namespace vantrel::actor {
namespace {

using Indices = std::vector<uint32_t>;

TEST(ResidencyBudget, VictimsAreTheOldestIdleEntriesUntilTheLoadFits) {
  const struct {
    uint64_t budget, extra;
    Indices victims;
  } cases[] = {
      {60, 20, {0, 1}},     // 60 → 30, and 30 + 20 ≤ 60
      {40, 20, {0, 1, 2}},  // even all three are not enough: all idle ones
      {80, 20, {}},         // 60 + 20 equals the budget
      {79, 20, {0}},       {60, 0, {}},
      {0, 0, {0, 1, 2}},   {100, UINT64_MAX, {0, 1, 2}},  // a sum that would wrap is not taken for a fit
  };
  for (const auto& c : cases) {
    ResidencyBudget b;
    for (uint64_t bytes : {10, 20, 30}) b.add(bytes);
    b.budgetBytes = c.budget;
    EXPECT_EQ(b.victims(c.extra), c.victims) << "budget " << c.budget << " extra " << c.extra;
  }
}

TEST(ResidencyBudget, UseRefreshesTheAgeAndKeepsEntriesInUseOut) {
  ResidencyBudget b;
  for (uint64_t bytes : {10, 20, 30}) b.add(bytes);
  b.budgetBytes = 45;
  b.acquire(0);  // the oldest becomes the youngest, and is in use
  EXPECT_EQ(b.victims(0), (Indices{1}));
  EXPECT_EQ(b.victims(40), (Indices{1, 2}));
  b.release(0);  // idle again, now the youngest
  EXPECT_EQ(b.victims(40), (Indices{1, 2, 0}));
  b.release(0);  // no users left: stays 0, still refreshes its age
  EXPECT_EQ(b.slots()[0].refs, 0u);
  b.release(1);
  EXPECT_EQ(b.victims(40), (Indices{2, 0, 1}));
  b.acquire(2);
  b.acquire(2);
  b.release(2);
  EXPECT_EQ(b.slots()[2].refs, 1u);
  EXPECT_EQ(b.victims(1000), (Indices{0, 1}));
  // Ages stay distinct: every add, acquire and release takes the next clock value.
  EXPECT_NE(b.slots()[0].lastUse, b.slots()[1].lastUse);
}

TEST(ResidencyBudget, RemovedSlotsAreReusedLastInFirstOut) {
  ResidencyBudget b;
  for (int i = 0; i < 5; ++i) b.add(100);
  b.remove(3);
  b.remove(1);
  EXPECT_EQ(b.usedBytes(), 300u);
  EXPECT_EQ(b.liveCount(), 3u);
  EXPECT_EQ(b.peakBytes(), 500u);
  EXPECT_EQ(b.add(7), 1u);
  EXPECT_EQ(b.add(8), 3u);
  EXPECT_EQ(b.add(9), 5u);
  EXPECT_EQ(b.usedBytes(), 324u);
  EXPECT_EQ(b.peakBytes(), 500u);
  EXPECT_EQ(b.liveCount(), 6u);
}

TEST(ResidencyBudget, IndicesPastTheEndOrOfRemovedEntriesChangeNothing) {
  ResidencyBudget b;
  b.add(10);
  b.add(20);
  b.remove(1);
  const ResidencyBudget before = b;
  for (uint32_t index : {1u, 2u, 0xFFFFFFFFu}) {
    b.acquire(index);
    b.release(index);
    b.remove(index);
  }
  EXPECT_EQ(b.usedBytes(), before.usedBytes());
  EXPECT_EQ(b.liveCount(), 1u);
  EXPECT_EQ(b.slots()[0].lastUse, before.slots()[0].lastUse);
  b.budgetBytes = 0;
  EXPECT_EQ(b.victims(1), (Indices{0}));  // the removed slot is never named
  EXPECT_EQ(b.add(5), 1u);                // and is reused once, not twice
  EXPECT_EQ(b.add(5), 2u);
}

}  // namespace
}  // namespace vantrel::actor
