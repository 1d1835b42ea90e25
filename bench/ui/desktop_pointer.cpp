// The desktop pointer entry beside its baseline, in the same run:
// UiSystem::pointerMove with the desktop input router's hover over a HUD
// document and five window documents (the router feeds the context's hover
// and hit-tests the point), beside Context::GetElementAtPoint alone for the
// same points.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "pc/desktop_windows.h"
#include "rml/context.h"
#include "rml/dom/document.h"
#include "ui/src/system/desktop_kit.h"
#include "ui/src/system/ui_system.h"
#include "ui/src/system/ui_system_impl.h"

namespace {
using namespace vantrel;

// A started desktop UI with the kit's router, a HUD of 60 buttons and five
// windows of 40 rows each.
class DesktopUi {
 public:
  DesktopUi() {
    folder_ = std::filesystem::temp_directory_path() / ("vantrel-bench-pcptr-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "ui" / "fonts");
    for (const char* face : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"})
      std::filesystem::copy_file(std::filesystem::path("/usr/share/fonts/truetype/liberation2") / face,
                                 folder_ / "ui" / "fonts" / face,
                                 std::filesystem::copy_options::overwrite_existing);
    gfx::InitDesc desc;
    desc.type = gfx::RendererType::noop;
    desc.width = 1280;
    desc.height = 720;
    gfx::init(desc);
    ui::setDesktopKit(&pc::desktopKit());
    ui.setPcMode(true);
    ok = ui.init((folder_ / "ui").string(), 1280, 720, 0, 0, 0, 0) && ui.impl().pcInputRouter;
    if (!ok) return;
    rml::Context* context = ui.impl().context;
    std::string hud = "<rml><body style='position:absolute;left:0;top:0;width:1280px;height:720px'>";
    for (int i = 0; i < 60; ++i)
      hud += "<div data-action='pq:use:" + std::to_string(i) +
             "' data-tip='slot' style='position:absolute;left:" + std::to_string(20 * i) +
             "px;top:680px;width:18px;height:18px'/>";
    hud += "</body></rml>";
    if (rml::Document* d = context->LoadDocumentFromMemory(hud, "bench-hud")) d->Show(rml::FocusFlag::None);
    for (int w = 0; w < 5; ++w) {
      std::string rml = "<rml><body style='position:absolute;left:" + std::to_string(100 + 200 * w) +
                        "px;top:100px;width:300px;height:400px'>";
      for (int row = 0; row < 40; ++row)
        rml += "<div data-drag='bag:" + std::to_string(row) + "' style='height:10px'>Row " +
               std::to_string(row) + "</div>";
      rml += "</body></rml>";
      if (rml::Document* d = context->LoadDocumentFromMemory(rml)) d->Show(rml::FocusFlag::None);
    }
    ui.update(0.016f);
    ui.update(0.016f);
    for (int i = 0; i < 64; ++i) points.push_back({float((i * 97) % 1280), float((i * 53) % 720)});
  }
  ~DesktopUi() {
    ui.shutdown();
    ui::setDesktopKit(nullptr);
    gfx::shutdown();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  ui::UiSystem ui;
  bool ok = false;
  std::vector<std::pair<float, float>> points;

 private:
  std::filesystem::path folder_;
};

void BM_PointerMoveWithRouter(benchmark::State& state) {
  DesktopUi desktop;
  if (!desktop.ok) return state.SkipWithError("the desktop UI did not start");
  size_t i = 0;
  for (auto _ : state) {
    const auto& [x, y] = desktop.points[i++ % desktop.points.size()];
    benchmark::DoNotOptimize(desktop.ui.pointerMove(x, y, 0, 0));
  }
}
BENCHMARK(BM_PointerMoveWithRouter)->Unit(benchmark::kMicrosecond);

void BM_ElementAtPointAlone(benchmark::State& state) {
  DesktopUi desktop;
  if (!desktop.ok) return state.SkipWithError("the desktop UI did not start");
  rml::Context* context = desktop.ui.impl().context;
  size_t i = 0;
  for (auto _ : state) {
    const auto& [x, y] = desktop.points[i++ % desktop.points.size()];
    benchmark::DoNotOptimize(context->GetElementAtPoint({x, y}));
  }
}
BENCHMARK(BM_ElementAtPointAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
