// The Overlay's notice feed and menu: posting 1,000 notices and running 600
// frames of the Overlay's tick, beside splitting the same texts alone; and
// building the MENU list, beside writing the same RML string into the list.
#include "ui/src/framework/overlay.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "rml/context.h"
#include "rml/core.h"
#include "ui/src/integration/file_interface.h"

namespace {

struct OverlayBenchSetup {
  OverlayBenchSetup() {
    vantrel::rml::SetFileInterface(&files);
    vantrel::rml::Initialise();
    vantrel::rml::LoadFontFace("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", true);
    vantrel::rml::LoadFontFace("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf");
    context = vantrel::rml::CreateContext("bench", {1280, 720});
    host.context = context;
    host.metrics.scale = 1;
    host.metrics.width = 1280;
    host.metrics.height = 720;
    host.metrics.safeWidth = 1280;
    host.metrics.safeHeight = 720;
    host.hudLayoutWidth = 1280;
    host.language = "en";
    overlay = std::make_unique<vantrel::ui::Overlay>(&host);
    overlay->ensureLoaded();
    overlay->show();
    context->Update();
    for (int i = 0; i < 1000; ++i) {
      std::string text = "Notice " + std::to_string(i) + ": the fortress war begins soon.";
      if (i % 10 == 0)
        text += " The gates open at nine; gather your guild and check your supplies before then.";
      texts.push_back(std::move(text));
    }
  }
  ~OverlayBenchSetup() {
    overlay.reset();
    vantrel::rml::Shutdown();
    vantrel::rml::SetFileInterface(nullptr);
  }

  vantrel::ui::MmapFileInterface files;
  vantrel::rml::Context* context = nullptr;
  vantrel::ui::WindowHost host;
  std::unique_ptr<vantrel::ui::Overlay> overlay;
  std::vector<std::string> texts;
};

const char* const kNoticeKinds[3] = {"announce", "system", "quest"};

void BM_OverlayNoticesAndTicks(benchmark::State& state) {
  OverlayBenchSetup s;
  for (auto _ : state) {
    for (size_t i = 0; i < s.texts.size(); ++i) s.overlay->notice(s.texts[i], kNoticeKinds[i % 3]);
    for (int frame = 0; frame < 600; ++frame) {
      s.host.nowMs += 16;
      s.overlay->tick(0.016);
    }
  }
}
BENCHMARK(BM_OverlayNoticesAndTicks)->Unit(benchmark::kMillisecond);

void BM_SplitNoticeLinesAlone(benchmark::State& state) {
  OverlayBenchSetup s;
  for (auto _ : state)
    for (const std::string& text : s.texts) benchmark::DoNotOptimize(vantrel::ui::splitNoticeLines(text));
}
BENCHMARK(BM_SplitNoticeLinesAlone)->Unit(benchmark::kMillisecond);

void BM_OverlayBuildMenu(benchmark::State& state) {
  OverlayBenchSetup s;
  for (auto _ : state) {
    s.overlay->cache.forgetContent();  // so every build writes its list
    s.overlay->buildMenu();
  }
}
BENCHMARK(BM_OverlayBuildMenu)->Unit(benchmark::kMicrosecond);

void BM_MenuRmlWrittenWithSetRml(benchmark::State& state) {
  OverlayBenchSetup s;
  vantrel::rml::Element* list = s.overlay->document->GetElementById("menu-list");
  const std::string rml = list->GetInnerRML();
  for (auto _ : state) {
    s.overlay->cache.forgetContent();
    s.overlay->cache.setRml(list, rml);
  }
}
BENCHMARK(BM_MenuRmlWrittenWithSetRml)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
