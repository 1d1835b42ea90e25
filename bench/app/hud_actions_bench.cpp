// The HUD's per-frame automatic potions and the skill cool-down lookups.
//
// updateAutoPotion with all nine kinds enabled and due, over a 140-slot bag
// whose chosen items sit in the last slots (the worst frame: every kind scans
// the bag to its end and sends a use), beside a plain scan of the same bag for
// one code; and the same bag at 60 frames a second, where most frames find
// nothing due. SkillCooldownGroups::cooldownOf over 500 registered skills beside
// one std::map look-up of the same keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/actors/remote_entities.h"
#include "app/combat/combat_controller.h"
#include "app/world/feedback/hud_bridge.h"
#include "app/world/feedback/skill_cooldown_groups.h"
#include "bench/support/ratios.h"
#include "game/data/catalog.h"
#include "game/data/catalog_writer.h"
#include "game/state/game_state.h"

namespace {

constexpr int kBagSlots = 140;
constexpr int kFirstBagSlot = 13;

// The items the nine kinds drink, by code and catalog type ids.
struct PotionBenchItem {
  const char* code;
  std::array<uint8_t, 4> typeIds;
};
constexpr PotionBenchItem kPotionBenchItems[] = {
    {"ITEM_HP", {3, 3, 1, 1}},        // kind 0
    {"ITEM_MP", {3, 3, 1, 2}},        // kind 1
    {"ITEM_VIGOR", {3, 3, 1, 3}},     // kind 2
    {"ITEM_CURE", {3, 3, 2, 6}},      // kind 3
    {"ITEM_PURIFY", {3, 3, 2, 1}},    // kind 8
    {"ITEM_PET_HP", {3, 3, 1, 4}},    // kinds 4 and 5
    {"ITEM_PET_FOOD", {3, 3, 1, 9}},  // kind 6
    {"ITEM_PET_PILL", {3, 3, 2, 7}},  // kind 7
};
constexpr int kPotionBenchItemCount = int(std::size(kPotionBenchItems));

struct PotionBench {
  std::shared_ptr<std::vector<uint8_t>> catalogBytes;
  vantrel::game::GameCatalog catalog;
  vantrel::game::GameState gs;
  vantrel_app::CombatController combat;
  vantrel_app::RemoteEntities entities;
  double ownId = 1;
  vantrel_app::HudBridge bridge;
  std::string lastCode;

  PotionBench() {
    vantrel::game::CatalogSource src;
    for (uint32_t i = 0; i < 200; ++i) {
      vantrel::game::CatalogItemRow item;
      item.id = 5000 + i;
      item.codeName = "ITEM_FILLER_" + std::to_string(i);
      item.typeIds = {3, 1, 6, 3};
      item.maxStack = 1;
      src.items.push_back(item);
    }
    for (int i = 0; i < kPotionBenchItemCount; ++i) {
      vantrel::game::CatalogItemRow item;
      item.id = 6000 + uint32_t(i);
      item.codeName = kPotionBenchItems[i].code;
      item.typeIds = kPotionBenchItems[i].typeIds;
      item.maxStack = 50;
      src.items.push_back(item);
    }
    catalogBytes = std::make_shared<std::vector<uint8_t>>(vantrel::game::encodeCatalogPack(src));
    catalog.take(catalogBytes, catalogBytes->data(), catalogBytes->size());
    gs.setCatalog(&catalog);

    // Fillers first, the potions in the last slots of the bag.
    const int fillers = kBagSlots - kPotionBenchItemCount;
    for (int i = 0; i < kBagSlots; ++i) {
      vantrel::game::ItemStack s;
      s.slot = kFirstBagSlot + i;
      if (i < fillers) {
        s.refItemId = 5000 + uint32_t(i);
        s.codeName = "ITEM_FILLER_" + std::to_string(i);
        s.quantity = 1;
      } else {
        s.refItemId = 6000 + uint32_t(i - fillers);
        s.codeName = kPotionBenchItems[i - fillers].code;
        s.quantity = 50;
      }
      gs.inventory.slotIndex[s.slot] = gs.inventory.items.size();
      gs.inventory.items.push_back(s);
    }
    lastCode = gs.inventory.items.back().codeName;

    const char* chosen[9] = {"ITEM_HP", "ITEM_MP", "ITEM_VIGOR", "ITEM_CURE", "", "", "", "", "ITEM_PURIFY"};
    for (int kind = 0; kind < 9; ++kind) {
      auto& e = gs.autoPotion.entries[size_t(kind)];
      e.enabled = true;
      e.threshold = 60;
      e.item = chosen[kind];
    }
    // Low HP and MP and a poisoned, sleeping character; a hungry, hurt and burning pet; a hurt mount.
    combat.own = {100, 200, 50, 100, 40, 0};
    combat.effects = {{"poison", -1}, {"sleep", -1}};  // elemental for 3, in the default mask for 8
    vantrel_app::RemoteEntities::Info pet;
    pet.id = 900;
    pet.ownerId = 1;
    pet.codeName = "COS_P_RABBIT_001";
    pet.statuses = {"burn"};
    entities.entities[pet.id] = pet;
    auto& record = gs.companions.pickupPet.emplace();
    record.active = true;
    record.hp = 40;
    record.maxHp = 100;
    record.hgp = 20;
    record.maxHgp = 100;
    auto& mount = gs.companions.mount.emplace();
    mount.hp = 40;
    mount.maxHp = 100;

    vantrel_app::HudBridge::Bindings b;
    b.gameState = &gs;
    b.combat = &combat;
    b.entities = &entities;
    b.ownId = &ownId;
    bridge.bind(b);
  }
};

void BM_UpdateAutoPotionAllKindsDue(benchmark::State& state) {
  PotionBench bench;
  double now = 10;
  size_t sent = 0;
  for (auto _ : state) {
    bench.bridge.updateAutoPotion(now);
    now += 2.0;  // every kind is due again next frame
    sent += bench.gs.pending.size();
    bench.gs.pending.clear();
    bench.gs.potionUses.clear();  // no use stays pending between frames
  }
  if (state.iterations() > 0 && sent != size_t(state.iterations()) * 9)
    state.SkipWithError("not every kind drank every frame");
}
BENCHMARK(BM_UpdateAutoPotionAllKindsDue)->Unit(benchmark::kMicrosecond);

// The same bag frame after frame at 60 frames a second: each character kind
// drinks once a second and each companion kind every two, the other frames
// only test what is due.
void BM_UpdateAutoPotionAt60Fps(benchmark::State& state) {
  PotionBench bench;
  double now = 10;
  for (auto _ : state) {
    bench.bridge.updateAutoPotion(now);
    now += 1.0 / 60.0;
    bench.gs.pending.clear();
    bench.gs.potionUses.clear();
  }
}
BENCHMARK(BM_UpdateAutoPotionAt60Fps)->Unit(benchmark::kMicrosecond);

void BM_PlainBagScanForOneCode(benchmark::State& state) {
  PotionBench bench;
  const auto& items = bench.gs.inventory.items;
  for (auto _ : state) {
    auto it = std::find_if(items.begin(), items.end(), [&](const vantrel::game::ItemStack& s) {
      return s.slot > 12 && s.codeName == bench.lastCode;
    });
    benchmark::DoNotOptimize(it);
  }
}
BENCHMARK(BM_PlainBagScanForOneCode)->Unit(benchmark::kMicrosecond);

// ---- cool-down lookups over 500 skills ----

struct CooldownBench {
  vantrel_app::SkillCooldownGroups groups;
  std::map<std::string, double> endTimes;
  std::vector<std::string> codes;

  CooldownBench() {
    for (int i = 0; i < 500; ++i) {
      codes.push_back("SKILL_BENCH_COOLDOWN_" + std::to_string(i));
      groups.add(codes.back(), i % 40, 5.0);
      if (i % 3 == 0) endTimes[codes.back()] = 100.0 + i;
    }
    for (int g = 1; g < 40; g += 2) endTimes["group:" + std::to_string(g)] = 200.0 + g;
    endTimes["cooltime"] = 150.0;
  }
};

const CooldownBench& cooldownBench() {
  static const CooldownBench bench;
  return bench;
}

void BM_CooldownOf(benchmark::State& state) {
  const CooldownBench& b = cooldownBench();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.groups.cooldownOf(b.endTimes, b.codes[i]));
    i = (i + 211) % b.codes.size();
  }
}
BENCHMARK(BM_CooldownOf);

void BM_StdMapFindOfTheSameKey(benchmark::State& state) {
  const CooldownBench& b = cooldownBench();
  size_t i = 0;
  for (auto _ : state) {
    auto it = b.endTimes.find(b.codes[i]);
    benchmark::DoNotOptimize(it == b.endTimes.end() ? 0.0 : it->second);
    i = (i + 211) % b.codes.size();
  }
}
BENCHMARK(BM_StdMapFindOfTheSameKey);

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(argc, argv, "bench_app_hud_actions",
                                       {{"BM_UpdateAutoPotionAllKindsDue", "BM_PlainBagScanForOneCode"},
                                        {"BM_UpdateAutoPotionAt60Fps", "BM_PlainBagScanForOneCode"},
                                        {"BM_CooldownOf", "BM_StdMapFindOfTheSameKey"}});
}
