// The accounts of the actor renderer's loaded models against a memory budget.
// It only counts and chooses: the owner adds an entry when a model's resources
// are built (its GPU and CPU bytes), marks it in use and idle as actors take and
// give it up, asks for victims before it loads another package, destroys each
// victim's model and removes its entry. Not synchronised: one thread owns it.
#pragma once

#include <cstdint>
#include <vector>

namespace vantrel::actor {

struct ResidencySlot {
  uint64_t bytes = 0;
  uint64_t lastUse = 0;  // clock value of its last add, acquire or release
  uint32_t refs = 0;     // current users
  bool live = false;
};

class ResidencyBudget {
 public:
  // Takes the most recently freed slot when there is one, else a new slot; the
  // index stays the entry's handle until it is removed.
  uint32_t add(uint64_t bytes);
  // Indices out of range or of removed entries are ignored by these three.
  void acquire(uint32_t index);
  // One user fewer (never below 0); the entry becomes the youngest either way.
  void release(uint32_t index);
  void remove(uint32_t index);
  // The idle entries to remove, oldest use first, so that `extraBytes` more fit
  // the budget; empty when they fit already. When every idle entry together is
  // not enough, all of them are named. Changes nothing.
  std::vector<uint32_t> victims(uint64_t extraBytes) const;

  uint64_t budgetBytes = 0;  // set by the owner
  uint64_t usedBytes() const { return usedBytes_; }
  uint64_t peakBytes() const { return peakBytes_; }
  uint64_t liveCount() const { return liveCount_; }
  const std::vector<ResidencySlot>& slots() const { return slots_; }

 private:
  bool isLive(uint32_t index) const { return index < slots_.size() && slots_[index].live; }

  std::vector<ResidencySlot> slots_;
  std::vector<uint32_t> freeSlots_;  // reused last in, first out
  uint64_t usedBytes_ = 0;
  uint64_t peakBytes_ = 0;
  uint64_t liveCount_ = 0;
  uint64_t clock_ = 0;
};

}  // namespace vantrel::actor
