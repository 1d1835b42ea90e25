// The HUD frame update on the real HUD document, on the no-op back end.
//
// BM_HudFrameChanging: HudView::update with a full HUD record whose health,
// cool-downs and minimap markers change every frame, then the engine's
// context update. BM_HudFrameUnchanged: the same with an unchanged record (the
// pass still runs, as it does every frame while the world runs). Baseline
// BM_HudContextUpdate: the context update of the same document alone. The
// "frame_share" counter is the time as a share of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/ratios.h"
#include "bench/ui/hud_bench_document.h"
#include "ui/src/hud/hud_view.h"

namespace {

constexpr int kFrameBenchWidth = 1280, kFrameBenchHeight = 720;
constexpr double kFrameBenchBudget = 1.0 / 60;  // seconds

vantrel::ui::HudData frameBenchRecord() {
  vantrel::ui::HudData d;
  d.playerName = "Benchmarker";
  d.level = 87;
  d.hp = 5000;
  d.maxHp = 9000;
  d.mp = 3000;
  d.maxMp = 4000;
  d.exp = 12345;
  d.expToNext = 99999;
  d.skillPoints = 1234567;
  d.targetShown = true;
  d.targetName = "Tiger Girl";
  d.targetLevel = 90;
  d.targetLevelClass = 3;
  d.targetRank = 2;
  d.targetHostile = true;
  d.targetPrompts = {"party", "whisper", "trace"};
  d.targetBuffs.resize(10);
  for (int i = 0; i < 10; ++i) d.targetBuffs[size_t(i)].refId = i;
  d.targetBuffs[9].statusName = "stun";
  d.mapValid = true;
  d.mapX = 135.5;
  d.mapZ = 92.25;
  d.mapTitle = "Jangan";
  d.channelLabel = "CH2";
  d.batteryLevel = 80;
  d.linkKnown = true;
  d.pingMs = 60;
  for (int i = 0; i < 60; ++i) d.markers.push_back({135 + i * 0.01, 92 + i * 0.01, uint8_t(i % 9), ""});
  d.selfBuffs.resize(12);
  for (int i = 0; i < 12; ++i) d.selfBuffs[size_t(i)] = {i, 30, false, "", "", 0.5f};
  d.statusEffects = {{"stun", 3, 0, 0, 0.5f}, {"poison", 8, 0, 0, 0.2f}};
  d.party.resize(4);
  for (int i = 0; i < 4; ++i) d.party[size_t(i)] = {i, "Member" + std::to_string(i), 80, 0.7f, 0.5f};
  d.questTitle = "Hunt the tigers";
  d.questText = "Tigers 3 / 10";
  d.uniquesShown = true;
  for (int i = 0; i < 8; ++i)
    d.uniques.push_back({"Unique " + std::to_string(i), 1, -1, -1, "", "alive", 0x5fd34f});
  d.notices = {{"Welcome", 0xffffff, 1, 10}, {"Go north", 0xffcc00, 2, 10}};
  d.contextActions = {"cargo"};
  d.cargoCount = 10;
  d.cargoCapacity = 50;
  d.slotsPerPage = 10;
  for (int i = 0; i < 10; ++i) {
    d.pageSlots[size_t(i)].icon = i;
    d.pageSlots[size_t(i)].occupied = true;
    d.pageSlots[size_t(i)].name = "Skill " + std::to_string(i);
  }
  return d;
}

// The HUD document on the no-op back end, laid out, with a full HUD record.
struct FrameBenchScene : vantrel::bench::HudBenchDocument {
  FrameBenchScene() : HudBenchDocument(kFrameBenchWidth, kFrameBenchHeight) {
    view.applyLayout(layout, 1);
    record = frameBenchRecord();
    pass();
  }
  void pass() {
    view.plateDirty = true;
    view.update(record, 1000);
    context->Update();
  }

  vantrel::ui::HudData record;
};

void frameBenchShare(benchmark::State& state) {
  state.counters["frame_share"] =
      benchmark::Counter(double(state.iterations()) * kFrameBenchBudget,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HudFrameChanging(benchmark::State& state) {
  FrameBenchScene scene;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    scene.record.hp = float(1000 + frame % 8000);
    for (int i = 0; i < 10; ++i) {
      scene.record.pageSlots[size_t(i)].cooldown = float((frame + i) % 100) / 100;
      scene.record.pageSlots[size_t(i)].cooldownLeft = float((frame + i) % 100) / 10;
    }
    scene.record.markers[0].x = 135 + (frame % 100) * 0.001;
    scene.record.markerRevision = frame;
    scene.pass();
  }
  frameBenchShare(state);
}
BENCHMARK(BM_HudFrameChanging)->Unit(benchmark::kMicrosecond);

void BM_HudFrameUnchanged(benchmark::State& state) {
  FrameBenchScene scene;
  for (auto _ : state) scene.pass();
  frameBenchShare(state);
}
BENCHMARK(BM_HudFrameUnchanged)->Unit(benchmark::kMicrosecond);

void BM_HudContextUpdate(benchmark::State& state) {
  FrameBenchScene scene;
  for (auto _ : state) scene.context->Update();
  frameBenchShare(state);
}
BENCHMARK(BM_HudContextUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(
      argc, argv, "bench_ui_hud_frame",
      {{"BM_HudFrameChanging", "BM_HudContextUpdate"}, {"BM_HudFrameUnchanged", "BM_HudContextUpdate"}});
}
