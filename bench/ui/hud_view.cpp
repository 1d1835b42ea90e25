// The touch HUD view on the real HUD document, on the no-op back end.
//
// BM_HudViewPass: one frame of the view's per-frame calls with unchanged
// values (applyLayout of the same layout, tick, setCast, setChatBadge), then
// the engine's update and render. Baseline BM_HudDirectProperties: the same
// frame setting every style property the view wrote, with the same values,
// directly on the elements (what the change caches spare the document).
//
// BM_IconCellForResident: IconAtlasCache::cellFor of icons already in the
// atlas; baseline BM_UnorderedMapProbe: a std::unordered_map probe of the same
// ids.
#include "ui/src/hud/hud_view.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/support/ratios.h"
#include "bench/ui/hud_bench_document.h"
#include "game/data/packs.h"
#include "rml/dom/document.h"
#include "ui/src/hud/icon_atlas_cache.h"

namespace {

constexpr int kHudBenchWidth = 1280, kHudBenchHeight = 720;
constexpr uint32_t kHudBenchIcons = 256;
constexpr uint32_t kHudBenchIconSize = 36;

// The style properties the view writes.
constexpr const char* kHudBenchProperties[] = {
    "left",    "top",        "width",   "height",    "font-size",        "line-height",  "opacity",
    "display", "overflow-y", "z-index", "transform", "background-color", "border-color", "color"};

void hudBenchCollect(vantrel::ui::HudView& view, vantrel::rml::Element* e,
                     std::vector<std::tuple<vantrel::rml::Element*, std::string, std::string>>& out) {
  for (const char* name : kHudBenchProperties) {
    std::string value = view.writtenStyle(e, name);
    if (!value.empty()) out.emplace_back(e, name, std::move(value));
  }
  for (int i = 0; i < e->GetNumChildren(); ++i) hudBenchCollect(view, e->GetChild(i), out);
}

// The HUD document on the no-op back end, with the view's per-frame calls.
struct HudBenchScene : vantrel::bench::HudBenchDocument {
  HudBenchScene() : HudBenchDocument(kHudBenchWidth, kHudBenchHeight) { frame(0); }
  void frame(double now) {
    view.applyLayout(layout, 1);
    view.tick(now);
    view.setCast("Fire ball", 0.5f);
    view.setChatBadge(3, false, false);
  }
};

void BM_HudViewPass(benchmark::State& state) {
  HudBenchScene scene;
  scene.draw();
  double now = 16;
  const uint64_t before = scene.view.documentWrites;
  for (auto _ : state) {
    scene.frame(now);
    scene.draw();
  }
  state.counters["writes_per_frame"] =
      double(scene.view.documentWrites - before) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_HudViewPass)->Unit(benchmark::kMicrosecond);

void BM_HudDirectProperties(benchmark::State& state) {
  HudBenchScene scene;
  scene.draw();
  std::vector<std::tuple<vantrel::rml::Element*, std::string, std::string>> writes;
  hudBenchCollect(scene.view, scene.doc, writes);
  for (auto _ : state) {
    for (const auto& [element, name, value] : writes) element->SetProperty(name, value);
    scene.draw();
  }
  state.counters["writes_per_frame"] = double(writes.size());
}
BENCHMARK(BM_HudDirectProperties)->Unit(benchmark::kMicrosecond);

std::vector<uint8_t> hudBenchIconPack() {
  std::vector<uint8_t> out = {'V', 'I', 'A', '1'};
  for (uint32_t v : {kHudBenchIcons, kHudBenchIconSize, 1u})
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  out.resize(out.size() + size_t(kHudBenchIcons) * (kHudBenchIconSize / 4) * (kHudBenchIconSize / 4) * 16,
             0x55);
  return out;
}

// The ids asked for, in a spread order.
std::vector<uint32_t> hudBenchIds() {
  std::vector<uint32_t> ids;
  for (uint32_t i = 0; i < kHudBenchIcons; ++i) ids.push_back(i * 97 % kHudBenchIcons);
  return ids;
}

void BM_IconCellForResident(benchmark::State& state) {
  gfx::InitDesc desc;
  desc.type = gfx::RendererType::noop;
  gfx::init(desc);
  {
    auto bytes = std::make_shared<std::vector<uint8_t>>(hudBenchIconPack());
    vantrel::game::IconAtlas pack;
    pack.take(bytes, bytes->data(), bytes->size());
    vantrel::ui::IconAtlasCache atlas;
    atlas.init(&pack, 16, 16, false);
    const std::vector<uint32_t> ids = hudBenchIds();
    for (uint32_t id : ids) atlas.cellFor(id);  // all resident
    size_t i = 0;
    for (auto _ : state) {
      benchmark::DoNotOptimize(atlas.cellFor(ids[i]));
      i = (i + 1) % ids.size();
    }
  }
  gfx::shutdown();
}
BENCHMARK(BM_IconCellForResident);

void BM_UnorderedMapProbe(benchmark::State& state) {
  std::unordered_map<uint32_t, uint32_t> cells;
  const std::vector<uint32_t> ids = hudBenchIds();
  for (uint32_t k = 0; k < ids.size(); ++k) cells[ids[k]] = k;
  size_t i = 0;
  for (auto _ : state) {
    auto it = cells.find(ids[i]);
    benchmark::DoNotOptimize(it == cells.end() ? -1 : int32_t(it->second));
    i = (i + 1) % ids.size();
  }
}
BENCHMARK(BM_UnorderedMapProbe);

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(
      argc, argv, "bench_ui_hud_view",
      {{"BM_HudViewPass", "BM_HudDirectProperties"}, {"BM_IconCellForResident", "BM_UnorderedMapProbe"}});
}
