// The UI system's frame and warm-up beside their baselines, each pair in the
// same run:
// - UiSystem::update with nothing changed and 95 documents loaded (its time
//   also as a share of a 16.7 ms frame) beside Context::Update of the same
//   documents alone;
// - the glyph warm-up for an English table and a 3,000-code-point Chinese
//   table in both layouts (time and the font atlas bytes it leaves) beside
//   loading, updating and rendering the same warm-up text with the warm-up
//   flag down.
#include "ui/src/system/ui_system.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/ratios.h"
#include "core/text.h"
#include "game/text/string_pack_writer.h"
#include "game/text/string_table.h"
#include "gfx/gfx.h"
#include "rml/context.h"
#include "rml/core.h"
#include "rml/text/font_engine.h"
#include "ui/src/system/ui_system_impl.h"

namespace {
using namespace vantrel;

constexpr int kBenchDocuments = 95;

// A UI folder with the base faces and a string table, and a started UI on
// the no-op renderer.
class StartedUi {
 public:
  StartedUi(bool desktop, const std::vector<uint32_t>& codepoints) {
    folder_ = std::filesystem::temp_directory_path() / ("vantrel-bench-ui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "ui" / "fonts");
    std::filesystem::create_directories(folder_ / "ui" / "strings");
    for (const char* face : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"})
      std::filesystem::copy_file(std::filesystem::path("/usr/share/fonts/truetype/liberation2") / face,
                                 folder_ / "ui" / "fonts" / face,
                                 std::filesystem::copy_options::overwrite_existing);
    std::string text;
    for (uint32_t c : codepoints) appendUtf8(text, char32_t(c));
    const std::vector<uint8_t> pack = game::encodeStringPackWithWords({{"all", text}}, codepoints);
    FILE* out = std::fopen((folder_ / "ui" / "strings" / "en.vst").c_str(), "wb");
    std::fwrite(pack.data(), 1, pack.size(), out);
    std::fclose(out);
    gfx::InitDesc desc;
    desc.type = gfx::RendererType::noop;
    desc.width = 1280;
    desc.height = 720;
    gfx::init(desc);
    ui.setPcMode(desktop);
    ok = ui.init((folder_ / "ui").string(), 1280, 720, 0, 0, 0, 0);
  }
  ~StartedUi() {
    ui.shutdown();
    gfx::shutdown();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  void loadDocuments() {
    for (int i = 0; i < kBenchDocuments; ++i) {
      std::string rml =
          "<rml><body><div style=\"position:absolute;left:" + std::to_string(i) + "px;top:0;width:200px;\">";
      for (int row = 0; row < 8; ++row)
        rml += "<p>Window " + std::to_string(i) + " row " + std::to_string(row) + "</p>";
      rml += "</div></body></rml>";
      if (rml::Document* document = ui.impl().context->LoadDocumentFromMemory(rml)) document->Show();
    }
    ui.update(0.016f);
    ui.update(0.016f);
  }
  ui::UiSystem ui;
  bool ok = false;

 private:
  std::filesystem::path folder_;
};

std::vector<uint32_t> englishCodepoints() {
  std::vector<uint32_t> out;
  for (uint32_t c = 32; c < 127; ++c) out.push_back(c);
  return out;
}

std::vector<uint32_t> chineseCodepoints() {
  std::vector<uint32_t> out;
  for (uint32_t c = 0x4E00; out.size() < 3000; ++c) out.push_back(c);
  return out;
}

size_t atlasBytes() {
  return rml::GetFontEngine().pages().size() * size_t(rml::AtlasPage::kSize) * rml::AtlasPage::kSize * 4;
}

void BM_UiSystemUpdateIdle(benchmark::State& state) {
  StartedUi started(false, englishCodepoints());
  if (!started.ok) return state.SkipWithError("the UI did not start");
  started.loadDocuments();
  for (auto _ : state) started.ui.update(0.016f);
  state.counters["frame_share"] = benchmark::Counter(
      double(state.iterations()) * 16.7e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UiSystemUpdateIdle)->Unit(benchmark::kMicrosecond);

void BM_ContextUpdateAlone(benchmark::State& state) {
  StartedUi started(false, englishCodepoints());
  if (!started.ok) return state.SkipWithError("the UI did not start");
  started.loadDocuments();
  rml::Context* context = started.ui.impl().context;
  for (auto _ : state) context->Update();
  state.counters["frame_share"] = benchmark::Counter(
      double(state.iterations()) * 16.7e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContextUpdateAlone)->Unit(benchmark::kMicrosecond);

// Arguments: 0 English, 1 Chinese; 0 touch, 1 desktop.
void BM_WarmGlyphs(benchmark::State& state) {
  StartedUi started(state.range(1) != 0, state.range(0) ? chineseCodepoints() : englishCodepoints());
  if (!started.ok) return state.SkipWithError("the UI did not start");
  for (auto _ : state) {
    state.PauseTiming();
    rml::ReleaseFontResources();
    state.ResumeTiming();
    started.ui.impl().warmGlyphs();
  }
  state.counters["atlas_bytes"] = double(atlasBytes());
  state.counters["codepoints"] = double(started.ui.memoryStats().warmupCodepoints);
}
BENCHMARK(BM_WarmGlyphs)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// The same document loaded, updated and rendered with drawing on.
void BM_WarmDocumentPlain(benchmark::State& state) {
  StartedUi started(state.range(1) != 0, state.range(0) ? chineseCodepoints() : englishCodepoints());
  if (!started.ok) return state.SkipWithError("the UI did not start");
  rml::Context* context = started.ui.impl().context;
  rml::Document* warm = started.ui.impl().warmupDocument;
  if (!warm) return state.SkipWithError("no warm-up document");
  const std::string text = "<rml><body>" + warm->GetInnerRML() + "</body></rml>";
  for (auto _ : state) {
    state.PauseTiming();
    rml::ReleaseFontResources();
    state.ResumeTiming();
    rml::Document* document = context->LoadDocumentFromMemory(text);
    document->Show();
    context->Update();
    context->Render();
    document->Close();
    context->Update();
  }
  state.counters["atlas_bytes"] = double(atlasBytes());
}
BENCHMARK(BM_WarmDocumentPlain)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(argc, argv, "bench_ui_ui_system",
                                       {{"BM_UiSystemUpdateIdle", "BM_ContextUpdateAlone"},
                                        {"BM_WarmGlyphs/0/0", "BM_WarmDocumentPlain/0/0"},
                                        {"BM_WarmGlyphs/0/1", "BM_WarmDocumentPlain/0/1"},
                                        {"BM_WarmGlyphs/1/0", "BM_WarmDocumentPlain/1/0"},
                                        {"BM_WarmGlyphs/1/1", "BM_WarmDocumentPlain/1/1"}});
}
