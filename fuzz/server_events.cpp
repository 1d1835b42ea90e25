// Fuzz target: a sequence of server messages through one live game state and
// one entity table, so that the appliers meet each other's state. The input is
// records separated by '\n': the first byte of a record picks a server message
// code (round the server half of the code table), the rest is its payload.
// After every record the models' own promises hold.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "core/net/message_codes.h"
#include "core/net/proto/records.h"
#include "game/state/game_state.h"
#include "game/world/entity_table.h"

namespace {

using namespace vantrel::game;

// The codes a server sends: the upper half of the code table.
const std::vector<uint16_t>& serverCodes() {
  static const std::vector<uint16_t> codes = [] {
    std::vector<uint16_t> out;
    for (const vantrel::net::OpcodeEntry& e : vantrel::net::opcodeTable())
      if (e.code >= 0x8000) out.push_back(e.code);
    return out;
  }();
  return codes;
}

void checkModels(const GameState& s) {
  const InventoryModel& inv = s.inventory;
  if (inv.inventorySize < InventoryModel::kFirstBagSlot || inv.inventorySize > InventoryModel::kMaxSize)
    __builtin_trap();
  // Items sorted by slot, none negative; the slot index maps each slot held
  // to its last item (two items may claim one slot: the later one wins).
  if (inv.slotIndex.size() > inv.items.size()) __builtin_trap();
  for (size_t i = 0; i < inv.items.size(); ++i) {
    const ItemStack& item = inv.items[i];
    if (item.slot < 0 || (i > 0 && inv.items[i - 1].slot > item.slot)) __builtin_trap();
    auto at = inv.slotIndex.find(item.slot);
    if (at == inv.slotIndex.end() || at->second < i || at->second >= inv.items.size() ||
        inv.items[at->second].slot != item.slot)
      __builtin_trap();
    if (i + 1 < inv.items.size() && inv.items[i + 1].slot != item.slot && at->second != i) __builtin_trap();
  }
  for (size_t i = 0; i < inv.avatars.size(); ++i)
    if (inv.avatars[i] && inv.avatars[i]->slot != int32_t(i)) __builtin_trap();
  if (s.skills.slots.size() != size_t(kQuickSlotCount)) __builtin_trap();
  if (s.party.partyId < 0 && !s.party.members.empty()) __builtin_trap();
}

void checkTable(EntityTable& table, double now) {
  if (auto view = table.emitView(now, false)) {
    if (view->snapshots.size() != view->changes.size()) __builtin_trap();
  }
  table.takeObjectEvents();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint16_t>& codes = serverCodes();
  double nowMs = 1000;
  GameState state;
  state.clockMs = [&nowMs] { return nowMs; };
  state.statRequests.clock = [&nowMs] { return nowMs; };
  state.learnRequests.clock = [&nowMs] { return nowMs; };
  state.masteryRequests.clock = [&nowMs] { return nowMs; };
  EntityTable table;
  vantrel::net::proto::ActorSnapshot self{};
  self.entityId = 1;
  table.enterSelf(self, false, nowMs / 1000);

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  int records = 0;
  while (start < input.size() && records < 64) {
    const size_t cut = input.find('\n', start);
    const std::string_view record = input.substr(start, cut == std::string_view::npos ? cut : cut - start);
    start = cut == std::string_view::npos ? input.size() : cut + 1;
    if (record.empty()) continue;
    ++records;
    const uint16_t code = codes[static_cast<uint8_t>(record[0]) % codes.size()];
    const std::string_view payload = record.substr(1);
    nowMs += 50;
    state.onServerEvent(code, payload, nowMs);
    table.onServerMessage(code, payload, nowMs / 1000);
    checkModels(state);
    checkTable(table, nowMs / 1000);
    state.takePendingIntents();
  }
  return 0;
}
