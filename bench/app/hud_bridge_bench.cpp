// The HUD bridge's share of a frame: a 300-entity snapshot batch (10 buffs and
// 3 statuses each) through applySnapshots, then one fill with a 140-slot bag,
// 51 quick slots and 40 own buffs; beside it the copies a frame makes anyway
// (the batch, and the finished record as setHudData copies it). And the HUD
// tables' lookups over 20,000 records beside a std::unordered_map keyed by
// std::string.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/actors/local_player.h"
#include "app/combat/combat_controller.h"
#include "app/session/game_session.h"
#include "app/world/feedback/hud_bridge.h"
#include "game/data/catalog.h"
#include "game/data/catalog_writer.h"
#include "game/state/game_state.h"
#include "ui/src/hud/hud_data.h"
#include "ui/src/system/ui_system.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

vantrel_app::SnapshotMsg benchSnapshotBatch(double ownId) {
  vantrel_app::SnapshotMsg msg;
  msg.tick = 1000;
  msg.receivedAt = 1;
  for (int e = 0; e < 300; ++e) {
    vantrel::net::proto::ActorSnapshot a{};
    a.entityId = e == 0 ? ownId : 1000 + e;
    a.codeName = "MOB_BENCH_" + std::to_string(e % 40);
    a.rarity = e % 8;
    a.buffs.emplace();
    for (int b = 0; b < 10; ++b) {
      vantrel::net::proto::BuffRecord buff{};
      buff.skillCode = "SKILL_BENCH_BUFF_" + std::to_string(b);
      buff.expiresTick = 2000 + b;
      buff.casterId = 5;
      a.buffs->push_back(buff);
    }
    a.statuses.emplace();
    for (int s = 0; s < 3; ++s) {
      vantrel::net::proto::StatusRecord status{};
      status.status = s == 0 ? "poison" : s == 1 ? "burn" : "stun";
      status.expiresTick = 1500;
      status.sourceEntityId = 9;
      a.statuses->push_back(status);
    }
    msg.actors.push_back(std::move(a));
  }
  return msg;
}

struct BenchWorld {
  std::shared_ptr<std::vector<uint8_t>> catalogBytes;
  vantrel::game::GameCatalog catalog;
  vantrel::game::GameState gs;
  vantrel_app::CombatController combat;
  vantrel::ui::UiSystem ui;
  vantrel_app::LocalPlayer player;
  vantrel_app::GameSession session;
  std::string name = "Bench";
  double ownId = 1;
  int32_t regionX = 100, regionZ = 90;
  vantrel_app::HudBridge bridge;

  BenchWorld() {
    vantrel::game::CatalogSource src;
    for (uint32_t i = 0; i < 200; ++i) {
      vantrel::game::CatalogItemRow item;
      item.id = 5000 + i;
      item.iconIndex = static_cast<int32_t>(i);
      item.codeName = "ITEM_BENCH_" + std::to_string(i);
      item.typeIds = {3, 3, 1, 1};
      item.maxStack = 50;
      src.items.push_back(item);
    }
    for (uint32_t i = 0; i < 60; ++i) {
      vantrel::game::CatalogEntryRow skill;
      skill.id = 100 + i;
      skill.iconIndex = static_cast<int32_t>(i);
      skill.codeName = "SKILL_BENCH_" + std::to_string(i);
      skill.value0 = 5000;
      skill.value1 = 20;
      src.entries.push_back(skill);
    }
    catalogBytes = std::make_shared<std::vector<uint8_t>>(vantrel::game::encodeCatalogPack(src));
    catalog.take(catalogBytes, catalogBytes->data(), catalogBytes->size());
    gs.setCatalog(&catalog);
    for (int slot = 13; slot < 13 + 140; ++slot) {
      vantrel::game::ItemStack s;
      s.slot = slot;
      s.refItemId = 5000 + uint32_t(slot % 200);
      s.codeName = "ITEM_BENCH_" + std::to_string(slot % 200);
      s.quantity = 3;
      gs.inventory.slotIndex[slot] = gs.inventory.items.size();
      gs.inventory.items.push_back(s);
    }
    for (int i = 0; i < 51; ++i) {
      if (i % 2 == 0)
        gs.skills.slots[size_t(i)].group = "SKILL_BENCH_" + std::to_string(i % 60);
      else
        gs.skills.slots[size_t(i)].item = "ITEM_BENCH_" + std::to_string(i);
      gs.skills.learnedSkillIds.insert(100 + uint32_t(i % 60));
    }
    for (int i = 0; i < 60; ++i)
      combat.skillBar.push_back({100.0 + i, "SKILL_BENCH_" + std::to_string(i), 5000});
    combat.own = {100, 200, 50, 100, 40, 0};
    vantrel_app::HudBridge::Bindings b;
    b.gameState = &gs;
    b.combat = &combat;
    b.ui = &ui;
    b.ownPosition = &player;
    b.session = &session;
    b.ownName = &name;
    b.ownId = &ownId;
    b.regionX = &regionX;
    b.regionZ = &regionZ;
    bridge.bind(b);
  }
};

void BM_HudBridgeWorldFrame(benchmark::State& state) {
  BenchWorld world;
  const vantrel_app::SnapshotMsg batch = benchSnapshotBatch(world.ownId);
  double now = 10;
  for (auto _ : state) {
    world.bridge.applySnapshots(batch);
    // 40 own buffs: the snapshot gave 10, the rest stand for imbues, walls and copies.
    while (world.bridge.ownBuffs.size() < 40) {
      vantrel_app::TrackedBuff extra;
      extra.skillCode = "SKILL_BENCH_" + std::to_string(world.bridge.ownBuffs.size()) + "_X";
      extra.expiresTick = 1100;
      world.bridge.ownBuffs.push_back(std::move(extra));
    }
    world.bridge.fill(now);
    now += kFrameSeconds;
    benchmark::DoNotOptimize(world.ui.hudUpdates());
  }
}
BENCHMARK(BM_HudBridgeWorldFrame)->Unit(benchmark::kMicrosecond);

void BM_CopySnapshotBatch(benchmark::State& state) {
  const vantrel_app::SnapshotMsg batch = benchSnapshotBatch(1);
  for (auto _ : state) {
    vantrel_app::SnapshotMsg copy = batch;
    benchmark::DoNotOptimize(copy.actors.data());
  }
}
BENCHMARK(BM_CopySnapshotBatch)->Unit(benchmark::kMicrosecond);

void BM_CopyHudData(benchmark::State& state) {
  BenchWorld world;
  world.bridge.applySnapshots(benchSnapshotBatch(world.ownId));
  world.bridge.fill(10);
  const vantrel::ui::HudData filled = world.ui.hudData();
  vantrel::ui::HudData target;
  for (auto _ : state) {
    target = filled;
    benchmark::DoNotOptimize(target.pageSlots.data());
  }
}
BENCHMARK(BM_CopyHudData)->Unit(benchmark::kMicrosecond);

// ---- lookups over 20,000 records ----

struct LookupSet {
  vantrel_app::HudTables tables;
  std::unordered_map<std::string, vantrel_app::HudRecord> byString;
  std::unordered_map<uint32_t, vantrel_app::HudRecord> byId;
  std::vector<std::string> codes;
  std::vector<uint32_t> ids;

  LookupSet() {
    std::string pool(1, '\0');
    std::string records;
    auto u32 = [](std::string& out, uint32_t v) {
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    for (uint32_t i = 0; i < 20000; ++i) {
      const std::string code = "MOB_BENCH_RECORD_" + std::to_string(i);
      const uint32_t nameAt = static_cast<uint32_t>(pool.size());
      pool += "Name " + std::to_string(i);
      pool.push_back('\0');
      const uint32_t codeAt = static_cast<uint32_t>(pool.size());
      pool += code;
      pool.push_back('\0');
      u32(records, 10 + i);
      u32(records, nameAt);
      u32(records, i % 100);
      u32(records, codeAt);
      records.append(12, '\0');
      vantrel_app::HudRecord r{"Name " + std::to_string(i), i % 100, 0, 0, 0, 0, {}};
      byString.emplace(code, r);
      byId.emplace(10 + i, r);
      codes.push_back(code);
      ids.push_back(10 + i);
    }
    std::string file = "VHD1";
    u32(file, 3);
    u32(file, 20000);
    u32(file, 0);
    u32(file, 0);
    u32(file, static_cast<uint32_t>(pool.size()));
    file += records;
    file += pool;
    tables.parseBytes(file);
  }
};

const LookupSet& lookupSet() {
  static const LookupSet set;
  return set;
}

void BM_HudTablesByCode(benchmark::State& state) {
  const LookupSet& s = lookupSet();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.tables.byCode(s.codes[i]));
    i = (i + 7919) % s.codes.size();
  }
}
BENCHMARK(BM_HudTablesByCode);

void BM_StdUnorderedMapByCode(benchmark::State& state) {
  const LookupSet& s = lookupSet();
  size_t i = 0;
  for (auto _ : state) {
    auto it = s.byString.find(s.codes[i]);
    benchmark::DoNotOptimize(it == s.byString.end() ? nullptr : &it->second);
    i = (i + 7919) % s.codes.size();
  }
}
BENCHMARK(BM_StdUnorderedMapByCode);

void BM_HudTablesByRefId(benchmark::State& state) {
  const LookupSet& s = lookupSet();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.tables.byRefId(s.ids[i]));
    i = (i + 7919) % s.ids.size();
  }
}
BENCHMARK(BM_HudTablesByRefId);

void BM_StdUnorderedMapByRefId(benchmark::State& state) {
  const LookupSet& s = lookupSet();
  size_t i = 0;
  for (auto _ : state) {
    auto it = s.byId.find(s.ids[i]);
    benchmark::DoNotOptimize(it == s.byId.end() ? nullptr : &it->second);
    i = (i + 7919) % s.ids.size();
  }
}
BENCHMARK(BM_StdUnorderedMapByRefId);

}  // namespace

BENCHMARK_MAIN();
