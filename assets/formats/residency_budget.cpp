#include "assets/formats/residency_budget.h"

#include <algorithm>

namespace vantrel::actor {

uint32_t ResidencyBudget::add(uint64_t bytes) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = uint32_t(slots_.size());
    slots_.emplace_back();
  }
  slots_[index] = ResidencySlot{bytes, ++clock_, 0, true};
  usedBytes_ += bytes;
  peakBytes_ = std::max(peakBytes_, usedBytes_);
  ++liveCount_;
  return index;
}

void ResidencyBudget::acquire(uint32_t index) {
  if (!isLive(index)) return;
  ++slots_[index].refs;
  slots_[index].lastUse = ++clock_;
}

void ResidencyBudget::release(uint32_t index) {
  if (!isLive(index)) return;
  ResidencySlot& s = slots_[index];
  if (s.refs > 0) --s.refs;
  s.lastUse = ++clock_;
}

void ResidencyBudget::remove(uint32_t index) {
  if (!isLive(index)) return;
  ResidencySlot& s = slots_[index];
  usedBytes_ -= s.bytes;
  s.live = false;
  freeSlots_.push_back(index);
  --liveCount_;
}

std::vector<uint32_t> ResidencyBudget::victims(uint64_t extraBytes) const {
  std::vector<uint32_t> chosen;
  // Compared as extra ≤ budget − used, so huge requests cannot wrap the sum.
  auto fits = [&](uint64_t used) { return used <= budgetBytes && extraBytes <= budgetBytes - used; };
  if (fits(usedBytes_)) return chosen;
  std::vector<uint32_t> idle;
  for (uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].live && slots_[i].refs == 0) idle.push_back(i);
  std::sort(idle.begin(), idle.end(),
            [&](uint32_t a, uint32_t b) { return slots_[a].lastUse < slots_[b].lastUse; });
  uint64_t remaining = usedBytes_;
  for (uint32_t i : idle) {
    if (fits(remaining)) break;
    chosen.push_back(i);
    remaining -= slots_[i].bytes;
  }
  return chosen;
}

}  // namespace vantrel::actor
