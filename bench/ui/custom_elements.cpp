// A HUD of custom elements through the UI engine's update and render with the
// UI render interface on the no-op back end: 40 round skill slots (a Disc, a
// Sweep in ellipse form and a CIcon each) and 10 skin frames in pieces mode.
// BM_HudElementsFrame/1 changes every sweep's frac each frame (the cooldowns
// run, so 40 sweeps rebuild); /0 is the same document with frac unchanged
// (cached geometry only). "share_of_16.7ms" is the frame cost as a share of a
// 60 Hz frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/ratios.h"
#include "game/data/packs.h"
#include "gfx/gfx.h"
#include "rml/context.h"
#include "rml/core.h"
#include "rml/dom/factory.h"
#include "ui/src/hud/icon_atlas_cache.h"
#include "ui/src/integration/dyn_image_element.h"
#include "ui/src/integration/icon_element.h"
#include "ui/src/integration/mesh_element.h"
#include "ui/src/integration/render_interface.h"
#include "ui/src/integration/skin_element.h"
#include "ui/src/integration/skin_image_pack.h"

namespace {

constexpr uint32_t kHudWidth = 1280, kHudHeight = 720;
constexpr int kSlots = 40;
constexpr int kFrames = 10;
constexpr uint32_t kIconSize = 36;

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> iconPackBytes() {
  std::vector<uint8_t> out = {'V', 'I', 'A', '1'};
  put32(out, kSlots);
  put32(out, kIconSize);
  put32(out, 1);
  out.resize(out.size() + size_t(kSlots) * (kIconSize / 4) * (kIconSize / 4) * 16, 0x55);
  return out;
}

std::vector<uint8_t> skinPackBytes() {
  const char* pieces[] = {"left_up",    "mid_up",    "right_up", "left_side",
                          "right_side", "left_down", "mid_down", "right_down"};
  std::vector<std::pair<std::string, uint32_t>> entries;
  for (const char* p : pieces) entries.push_back({std::string("frame_") + p, 16});
  entries.push_back({"frame_bg", 32});
  std::vector<uint8_t> out = {'V', 'S', 'K', '1'};
  put32(out, uint32_t(entries.size()));
  size_t offset = 8;
  for (const auto& [name, side] : entries) offset += 14 + name.size();
  for (const auto& [name, side] : entries) {
    out.push_back(uint8_t(name.size()));
    out.push_back(0);
    out.insert(out.end(), name.begin(), name.end());
    put32(out, side);
    put32(out, side);
    put32(out, uint32_t(offset));
    offset += size_t(side) * side * 4;
  }
  out.resize(offset, 0x80);
  return out;
}

std::string hudDocument() {
  std::string rml =
      "<rml><head><style>body { margin: 0; } .slot { position: absolute; width: 56px; height: 56px; }"
      " .slot * { position: absolute; left: 0; top: 0; width: 56px; height: 56px; }"
      " .frame { position: absolute; width: 220px; height: 160px; }</style></head><body>";
  for (int i = 0; i < kSlots; ++i) {
    rml += "<div class='slot' style='left: " + std::to_string(20 + (i % 20) * 60) +
           "px; top: " + std::to_string(560 + (i / 20) * 60) + "px'>";
    rml += "<disc c0='#4a3a1e9e' c1='#18130e94' cy='0.36' stop='0.72'/>";
    rml += "<cicon iid='" + std::to_string(i) + "'/>";
    rml += "<sweep id='sw" + std::to_string(i) + "' round='1' frac='0.500'/></div>";
  }
  for (int i = 0; i < kFrames; ++i)
    rml += "<skin class='frame' src='frame' mode='pieces' bg='frame_bg' style='left: " +
           std::to_string(10 + (i % 5) * 240) + "px; top: " + std::to_string(20 + (i / 5) * 200) + "px'/>";
  return rml + "</body></rml>";
}

void BM_HudElementsFrame(benchmark::State& state) {
  const bool cooldownsRun = state.range(0) != 0;
  gfx::InitDesc desc;
  desc.type = gfx::RendererType::noop;
  desc.width = kHudWidth;
  desc.height = kHudHeight;
  gfx::init(desc);
  {
    auto iconBytes = std::make_shared<std::vector<uint8_t>>(iconPackBytes());
    vantrel::game::IconAtlas icons;
    icons.take(iconBytes, iconBytes->data(), iconBytes->size());
    vantrel::ui::IconAtlasCache atlas;
    atlas.init(&icons, 16, 16, false);
    vantrel::ui::SkinImagePack skin;
    skin.loadBytes(skinPackBytes());
    vantrel::ui::currentSkinPack = &skin;
    vantrel::ui::BgfxRenderInterface ri;
    ri.init();
    ri.setIconAtlas(atlas.texture(), 16 * kIconSize, 16 * kIconSize);
    vantrel::rml::SetRenderInterface(&ri);
    vantrel::rml::Initialise();
    vantrel::ui::registerIconElement();
    vantrel::ui::registerDynImageElement();
    vantrel::ui::registerMeshElements();
    vantrel::ui::registerSkinTag();
    vantrel::rml::Context* context = vantrel::rml::CreateContext("hud", {int(kHudWidth), int(kHudHeight)});
    vantrel::rml::Document* doc = context->LoadDocumentFromMemory(hudDocument());
    doc->Show();
    std::vector<vantrel::rml::Element*> sweeps;
    for (int i = 0; i < kSlots; ++i) sweeps.push_back(doc->GetElementById("sw" + std::to_string(i)));
    int tick = 0;
    char frac[16];
    for (auto _ : state) {
      if (cooldownsRun) {
        ++tick;
        for (int i = 0; i < kSlots; ++i) {
          std::snprintf(frac, sizeof frac, "%.3f", double((tick + i * 7) % 997) / 997.0);
          sweeps[i]->SetAttribute("frac", std::string(frac));
        }
      }
      atlas.beginFrame();
      context->Update();
      ri.beginFrame(0, kHudWidth, kHudHeight);
      context->Render();
      ri.flushBatch();
      gfx::frame();
    }
    state.counters["draws"] = ri.stats().drawCalls;
    state.counters["share_of_16.7ms"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    vantrel::rml::Shutdown();
    vantrel::rml::Factory::clearInstancers();
    vantrel::rml::SetRenderInterface(nullptr);
    vantrel::ui::currentSkinPack = nullptr;
  }
  gfx::shutdown();
}
BENCHMARK(BM_HudElementsFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(argc, argv, "bench_ui_custom_elements",
                                       {{"BM_HudElementsFrame/1", "BM_HudElementsFrame/0"}});
}
