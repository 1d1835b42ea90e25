// The record the item model's line builders read about one item and its
// viewer, filled from the window host, the catalog record and the stack; the
// steady clock; and the equipment summary of the own character.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/items/item_model.h"

namespace vantrel::ui {

struct WindowHost;

using game::HostItemInfo;

// The steady clock in milliseconds.
double steadyNowMs();

struct EquipSlotRecord {
  int32_t slot = 0;
  int32_t typeIds[4] = {0, 0, 0, 0};
};

struct EquipContext {
  int32_t level = 1;
  uint8_t genderCode = 0;  // 109 (m) male, 119 (w) female, 0 unknown
  int32_t race = -1;
  const std::map<int32_t, int32_t>* masteries = nullptr;
  bool requirementWaiver = false;
  std::vector<EquipSlotRecord> slots;  // occupied equipment slots 0-12 with a catalog record
};

// Requires host.game.
EquipContext equipContext(const WindowHost& host);

// Fills a freshly constructed record. Every source is optional.
void fillItemInfoContext(WindowHost& host, const game::ItemInfo& item, const game::ItemStack* stack,
                         HostItemInfo& out);

}  // namespace vantrel::ui
