// The HUD fills' share of a frame: HudBridge::fill with 500 remote entities on
// the minimap, 40 own buffs, a party of 8 and a target with 20 buffs and 4
// statuses, on the no-op path (no window system attached), once with the
// minimap marker rebuild in every frame and once without it; beside it the
// copy of the finished record that the UI system makes of every frame. A
// 60 Hz frame is 16.7 ms; the fills' budget is 0.2 ms of it.
#include <benchmark/benchmark.h>

#include <string>

#include "app/actors/local_player.h"
#include "app/actors/remote_entities.h"
#include "app/combat/combat_controller.h"
#include "app/session/game_session.h"
#include "app/world/feedback/hud_bridge.h"
#include "game/state/game_state.h"
#include "ui/src/hud/hud_data.h"
#include "ui/src/system/ui_system.h"

namespace {

constexpr int64_t kFillBenchTarget = 9000;

struct FillBenchWorld {
  vantrel::game::GameState gs;
  vantrel_app::CombatController combat;
  vantrel_app::RemoteEntities entities;
  vantrel::ui::UiSystem ui;
  vantrel_app::LocalPlayer player;
  vantrel_app::GameSession session;
  std::string name = "Bench";
  double ownId = 1;
  int32_t regionX = 100, regionZ = 90;
  vantrel_app::HudBridge bridge;

  FillBenchWorld() {
    session.latestSnapshotTick = 1000;
    const char* kinds[] = {"mob", "npc", "player", "pet", "transport"};
    for (int i = 0; i < 500; ++i) {
      vantrel_app::RemoteEntities::Info e;
      e.id = 2000 + i;
      e.kind = kinds[i % 5];
      e.name = "Entity " + std::to_string(i);
      e.codeName = "MOB_BENCH_" + std::to_string(i % 40);
      e.x = (i * 37) % 1920;
      e.z = (i * 53) % 1920;
      entities.entities[e.id] = e;
    }
    auto& party = gs.party;
    party.partyId = 1;
    party.leaderEntityId = 1;
    for (int i = 0; i < 8; ++i) {
      vantrel::game::PartyMember m;
      m.entityId = 1 + i;
      m.name = "Member " + std::to_string(i);
      m.hp = 50;
      m.maxHp = 100;
      m.refCharId = 1907 + i;
      m.buffs = {"SKILL_BENCH_A", "SKILL_BENCH_B", "SKILL_BENCH_C", "SKILL_BENCH_D", "SKILL_BENCH_E"};
      m.hasPosition = true;
      m.x = 100.0 * i;
      m.z = 50.0 * i;
      party.members.push_back(m);
    }
    for (int i = 0; i < 40; ++i) {
      vantrel_app::TrackedBuff b;
      b.skillCode = "SKILL_BENCH_OWN_" + std::to_string(i);
      b.expiresTick = i % 4 == 0 ? 0 : 1100 + i;
      b.ownerCopy = i % 10 == 9;
      b.targetId = 3000 + i;
      bridge.ownBuffs.push_back(b);
    }
    auto& targetBuffs = bridge.entityBuffs[kFillBenchTarget];
    for (int i = 0; i < 20; ++i) {
      vantrel_app::TrackedBuff b;
      b.skillCode = "SKILL_BENCH_TARGET_" + std::to_string(i);
      b.expiresTick = 1200 + (i * 7) % 20;
      b.casterId = i % 3 == 0 ? ownId : 5;
      targetBuffs.push_back(b);
    }
    bridge.entityStatuses[kFillBenchTarget] = {
        {"poison", 1300}, {"burn", 1250}, {"stun", -1}, {"sleep", 1400}};
    combat.setTarget(kFillBenchTarget);
    combat.effects = {{"poison", 1300}, {"weaken", -1}};
    for (int i = 0; i < 5; ++i) bridge.pushNotice("Bench notice " + std::to_string(i), 0xFFFFFF);

    vantrel_app::HudBridge::Bindings b;
    b.gameState = &gs;
    b.combat = &combat;
    b.entities = &entities;
    b.ui = &ui;
    b.ownPosition = &player;
    b.session = &session;
    b.ownName = &name;
    b.ownId = &ownId;
    b.regionX = &regionX;
    b.regionZ = &regionZ;
    b.isEnemyCode = [](const std::string& code) { return code.size() % 2 == 0; };
    b.lookupTarget = [](int64_t, vantrel_app::TargetInfo& info) {
      info.kind = "mob";
      info.name = "Bench target";
      info.hp = 500;
      info.maxHp = 1000;
      info.hostile = true;
      return true;
    };
    bridge.bind(b);
  }
};

// step: seconds between frames; 0.25 rebuilds the markers every frame, a
// microsecond never after the first.
void runFills(benchmark::State& state, double step) {
  FillBenchWorld world;
  double now = 10;
  world.bridge.fill(now);
  for (auto _ : state) {
    now += step;
    world.bridge.fill(now);
    benchmark::DoNotOptimize(world.ui.hudUpdates());
  }
  state.counters["markers"] = static_cast<double>(world.ui.hudData().markers.size());
}

void BM_HudFillWithMarkerRebuild(benchmark::State& state) {
  runFills(state, 0.25);
}
BENCHMARK(BM_HudFillWithMarkerRebuild)->Unit(benchmark::kMicrosecond);

void BM_HudFillWithoutMarkerRebuild(benchmark::State& state) {
  runFills(state, 1e-6);
}
BENCHMARK(BM_HudFillWithoutMarkerRebuild)->Unit(benchmark::kMicrosecond);

void BM_HudFillRecordCopy(benchmark::State& state) {
  FillBenchWorld world;
  world.bridge.fill(10);
  const vantrel::ui::HudData filled = world.ui.hudData();
  vantrel::ui::HudData target;
  for (auto _ : state) {
    target = filled;
    benchmark::DoNotOptimize(target.markers.data());
  }
}
BENCHMARK(BM_HudFillRecordCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
