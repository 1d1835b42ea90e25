// The map views through the UI engine with the UI render interface on the
// no-op back end.
//
// BM_MinimapRebuild: one UI frame in which the minimap view rebuilds (a new
// epoch each frame, the clock moved past the 0.2 s limit): 25 field tiles cut
// to the circle and 200 markers of four icons in runs. BM_MinimapQuadsBaseline
// builds the same number of quads and geometries with the quad generator and
// MakeGeometry alone and draws them: the cost of the clipping, the lookups
// and the texture cache is the difference.
//
// BM_WorldMapRebuild: one frame of the world map's field view at zoom 32 with
// 300 other players and 100 creatures, rebuilt every frame (a marked change);
// BM_WorldMapCached is the same frame drawing the cached pieces.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "assets/cook/web_tile_source.h"
#include "bench/support/ratios.h"
#include "gfx/gfx.h"
#include "rml/context.h"
#include "rml/core.h"
#include "rml/dom/factory.h"
#include "ui/src/integration/hud_art_pack.h"
#include "ui/src/integration/minimap_tile_table.h"
#include "ui/src/integration/minimap_view.h"
#include "ui/src/integration/render_interface.h"
#include "ui/src/integration/world_map_element.h"

namespace {

using namespace vantrel;

constexpr int kMinimapTiles = 25;
constexpr int kMinimapMarkers = 200;

// Every tile of both web layers, one 128-pixel ETC2 tile of zeros.
class AllTiles : public cook::WebTileSource {
 public:
  bool hasTile(int, int, int) override { return true; }
  bool readTile(int, int, int, std::vector<uint8_t>& bytes) override {
    bytes.assign(8192, 0);
    return true;
  }
  uint32_t generation() override { return 1; }
};

// A clock that moves one second per frame, so every rebuild is due.
class SteppedClock : public rml::SystemInterface {
 public:
  double GetElapsedTime() override { return now; }
  bool LogMessage(rml::LogType, const std::string&) override { return true; }
  double now = 100;
};

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// HUD art with the marker icons, 16 x 16 ETC2A each (zeros).
std::vector<uint8_t> markerArt() {
  const char* names[] = {"mm_npc", "mm_monster", "mm_unique", "mm_otherplayer"};
  std::vector<uint8_t> out = {'V', 'H', 'A', '1'};
  put32(out, 4);
  put32(out, 4 * 68);
  put32(out, 4 * 68 + 16);
  for (int i = 0; i < 4; ++i) {
    std::string name = names[i];
    name.resize(40, '\0');
    out.insert(out.end(), name.begin(), name.end());
    for (uint32_t v : {16u, 16u, 16u, 16u, uint32_t(i * 256), 256u, 0u}) put32(out, v);
  }
  out.resize(out.size() + 4 * 256, 0);
  return out;
}

// The no-op renderer, the UI render interface and one context around a body.
struct MapsBench {
  explicit MapsBench(const std::string& body) {
    gfx::InitDesc desc;
    desc.type = gfx::RendererType::noop;
    desc.width = 1280;
    desc.height = 720;
    gfx::init(desc);
    ri = std::make_unique<ui::BgfxRenderInterface>();
    ri->init();
    rml::SetRenderInterface(ri.get());
    rml::SetSystemInterface(&clock);
    rml::Initialise();
    ui::registerMinimapElements();
    ui::registerWorldMapTag();
    context = rml::CreateContext("maps", {1280, 720});
    document = context->LoadDocumentFromMemory(
        "<rml><head><style>body { margin: 0; } minimapview, worldmapview { display: block; position: "
        "absolute; }"
        "</style></head><body>" +
        body + "</body></rml>");
    document->Show();
  }
  ~MapsBench() {
    rml::Shutdown();
    rml::Factory::clearInstancers();
    rml::SetSystemInterface(nullptr);
    rml::SetRenderInterface(nullptr);
    ri.reset();
    gfx::shutdown();
  }
  void frame() {
    context->Update();
    ri->beginFrame(0, 1280, 720);
    context->Render();
    ri->flushBatch();
    gfx::frame();
  }
  SteppedClock clock;
  std::unique_ptr<ui::BgfxRenderInterface> ri;
  rml::Context* context = nullptr;
  rml::Document* document = nullptr;
};

// The minimap state: the 5 x 5 block of tiles around (10.5, 10.5) at zoom
// 22.8 (a circle of 2.3 regions reaches no other tile), and 200 markers in 20
// runs of one icon.
void fillMinimap(ui::MinimapState& state) {
  state = ui::MinimapState{};
  state.hasPosition = true;
  state.centerX = 10.5;
  state.centerY = 10.5;
  state.zoom = 22.8f;
  for (int i = 0; i < kMinimapMarkers; ++i) {
    const double a = i * 0.7, r = 0.2 + (i % 20) * 0.1;
    state.markers.push_back(
        {10.5 + r * std::cos(a), 10.5 + r * std::sin(a), uint8_t((i / 10) % 4 == 3 ? 6 : (i / 10) % 4)});
  }
}

void BM_MinimapRebuild(benchmark::State& state) {
  AllTiles web;
  ui::MinimapTileTable field;
  ui::webTileSource = &web;
  ui::fieldTileTable = &field;
  ui::HudArtPack art;
  art.loadBytes(markerArt());
  ui::currentHudArtPack = &art;
  {
    MapsBench bench("<minimapview id='mm' style='left: 0; top: 0; width: 210px; height: 210px'/>");
    ui::MinimapState& minimap = ui::minimapEpoch();
    fillMinimap(minimap);
    auto* view = static_cast<ui::MinimapView*>(bench.document->GetElementById("mm"));
    for (auto _ : state) {
      ++minimap.epoch;
      bench.clock.now += 1;
      bench.frame();
    }
    state.counters["pieces"] = double(view->drawList().size());
    state.counters["builds"] = double(view->builds());
    minimap = ui::MinimapState{};
  }
  ui::currentHudArtPack = nullptr;
  ui::fieldTileTable = nullptr;
  ui::webTileSource = nullptr;
}
BENCHMARK(BM_MinimapRebuild)->Unit(benchmark::kMicrosecond);

void BM_MinimapQuadsBaseline(benchmark::State& state) {
  MapsBench bench("");
  rml::RenderManager& manager = bench.context->GetRenderManager();
  // The minimap's own count of geometries: 25 tiles alone, the markers in runs of 10.
  const int markerGeometries = kMinimapMarkers / 10;
  for (auto _ : state) {
    std::vector<rml::Geometry> geometries;
    geometries.reserve(kMinimapTiles + markerGeometries);
    for (int t = 0; t < kMinimapTiles; ++t) {
      rml::Mesh mesh;
      rml::GenerateQuad(mesh, {float(t % 5) * 42, float(t / 5) * 42}, {42, 42},
                        rml::ColourPremultiplied{255, 255, 255, 255});
      geometries.push_back(manager.MakeGeometry(mesh));
    }
    for (int g = 0; g < markerGeometries; ++g) {
      rml::Mesh mesh;
      for (int m = 0; m < 10; ++m)
        rml::GenerateQuad(mesh, {float(m * 7), float(g * 7)}, {32, 32},
                          rml::ColourPremultiplied{255, 255, 255, 255}, {0, 0}, {1, 1});
      geometries.push_back(manager.MakeGeometry(mesh));
    }
    bench.ri->beginFrame(0, 1280, 720);
    for (const rml::Geometry& g : geometries) g.Render({0, 0}, 0);
    bench.ri->flushBatch();
    gfx::frame();
    benchmark::DoNotOptimize(geometries.data());
  }
}
BENCHMARK(BM_MinimapQuadsBaseline)->Unit(benchmark::kMicrosecond);

// 300 other players and 100 creatures spread over the visible field map.
void fillWorldMap(ui::WorldMapState& map, const ui::WorldMapData& data) {
  map = ui::WorldMapState{};
  map.data = &data;
  for (int i = 0; i < 300; ++i)
    map.otherPlayers.push_back({100 + (i % 30) * 0.8, 85 + (i / 30) * 1.4, 1 + i % 3});
  for (int i = 0; i < 100; ++i) map.creatures.push_back({101 + (i % 20) * 1.1, 86 + (i / 20) * 2.5, i % 4});
}

void worldMapFrames(benchmark::State& state, bool rebuild) {
  AllTiles web;
  ui::MinimapTileTable world;
  ui::webTileSource = &web;
  ui::worldTileTable = &world;
  ui::WorldMapData data;
  {
    MapsBench bench("<worldmapview id='wm' style='left: 0; top: 0; width: 960px; height: 600px'/>");
    ui::WorldMapState& map = ui::worldMapState();
    fillWorldMap(map, data);
    auto* element = static_cast<ui::WorldMapElement*>(bench.document->GetElementById("wm"));
    bench.frame();
    for (auto _ : state) {
      if (rebuild) map.markChanged();
      bench.frame();
    }
    state.counters["pieces"] = double(element->pieces().size());
    state.counters["builds"] = double(element->builds());
    map = ui::WorldMapState{};
  }
  ui::worldTileTable = nullptr;
  ui::webTileSource = nullptr;
}
void BM_WorldMapRebuild(benchmark::State& state) {
  worldMapFrames(state, true);
}
void BM_WorldMapCached(benchmark::State& state) {
  worldMapFrames(state, false);
}
BENCHMARK(BM_WorldMapRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldMapCached)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(
      argc, argv, "bench_ui_maps",
      {{"BM_MinimapRebuild", "BM_MinimapQuadsBaseline"}, {"BM_WorldMapRebuild", "BM_WorldMapCached"}});
}
