// The UI text paths beside their baselines, each pair in the same run:
// - the width of a 40-character Arabic line through the shaping engine (a
//   width cache hit) beside the default engine's width of a 40-character
//   Latin line (no shaping, no cache);
// - rmlSafeTextView over 1,000 chat lines beside EncodeRml alone on the same
//   lines. The lines are built from a fixed mix of what chat carries: plain
//   Latin, item links with markup characters, emoji with joiners and
//   selectors, CJK, Arabic and Thai.
#include "ui/src/integration/ui_text.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "rml/core.h"
#include "rml/dom/element.h"
#include "rml/text/font_engine.h"
#include "ui/src/integration/font_fallback.h"

namespace {
using namespace vantrel;

constexpr const char* kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Forty characters each.
const std::string kArabicLine =
    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83\xD9\x85 \xD9\x81\xD9\x8A "
    "\xD8\xA7\xD9\x84\xD8\xB9"
    "\xD8\xA7\xD9\x84\xD9\x85 \xD9\x84\xD8\xA7 \xD8\xAA\xD9\x86\xD8\xB3\xD9\x89 "
    "\xD8\xA7\xD9\x84\xD9\x83\xD9\x86"
    "\xD8\xB2 \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD9\x88";
const std::string kLatinLine = "Meet at the west gate before the raid ok";

class EngineFixture {
 public:
  explicit EngineFixture(rml::FontEngine* engine) {
    rml::SetFontEngineInterface(engine);
    rml::Initialise();
    rml::LoadFontFace(kSans, true);
  }
  ~EngineFixture() {
    rml::Shutdown();
    rml::SetFontEngineInterface(nullptr);
  }
};

void BM_ShapingEngineArabicWidthCached(benchmark::State& state) {
  EngineFixture f(ui::fontfallback::engine());
  ui::fontfallback::resetFallbackFonts();
  ui::fontfallback::ensureFontsForText(kArabicLine);
  const rml::FontFaceHandle* face = rml::GetFontEngine().GetFontFaceHandle("liberation sans", false, 400, 14);
  benchmark::DoNotOptimize(face->GetStringWidth(kArabicLine));  // fills the cache
  for (auto _ : state) benchmark::DoNotOptimize(face->GetStringWidth(kArabicLine));
}
BENCHMARK(BM_ShapingEngineArabicWidthCached);

void BM_DefaultEngineLatinWidth(benchmark::State& state) {
  EngineFixture f(nullptr);
  const rml::FontFaceHandle* face = rml::GetFontEngine().GetFontFaceHandle("liberation sans", false, 400, 14);
  benchmark::DoNotOptimize(face->GetStringWidth(kLatinLine));  // glyphs loaded
  for (auto _ : state) benchmark::DoNotOptimize(face->GetStringWidth(kLatinLine));
}
BENCHMARK(BM_DefaultEngineLatinWidth);

std::vector<std::string> chatLines() {
  const char* phrases[] = {
      "anyone for the tiger girl run?",
      "selling <Blade of the Moon +7> & 3 elixirs, pm me",
      "gg \xF0\x9F\x98\x80\xF0\x9F\x91\x8D",
      "\xE2\x9D\xA4\xEF\xB8\x8F thanks for the help",
      "family \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 photo at the fountain",
      "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x80\xE8\xB5\xB7\xE5\x90\x97\xEF\xBC\x9F",
      "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD9\x8A\xD8\xA7 "
      "\xD8\xA3\xD8\xB5\xD8\xAF\xD9\x82\xD8\xA7\xD8\xA1",
      "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5 \"quoted\"",
      "lvl 84 bow LF party, need 2 more",
      "wts 100 \xE2\x98\x85 stones",
  };
  std::mt19937 rng(1234);
  std::vector<std::string> lines;
  for (int i = 0; i < 1000; ++i) {
    std::string line = "[" + std::to_string(rng() % 10000) + "] ";
    for (int k = 0, n = 1 + int(rng() % 3); k < n; ++k)
      line += std::string(phrases[rng() % std::size(phrases)]) + " ";
    lines.push_back(std::move(line));
  }
  return lines;
}

void BM_SafeTextChatLines(benchmark::State& state) {
  EngineFixture f(ui::fontfallback::engine());
  ui::fontfallback::resetFallbackFonts();
  const std::vector<std::string> lines = chatLines();
  for (const std::string& line : lines) ui::rmlSafeTextView(line);  // every fallback face loaded once
  for (auto _ : state)
    for (const std::string& line : lines) benchmark::DoNotOptimize(ui::rmlSafeTextView(line));
  state.SetItemsProcessed(state.iterations() * int64_t(lines.size()));
}
BENCHMARK(BM_SafeTextChatLines);

void BM_EncodeRmlChatLines(benchmark::State& state) {
  const std::vector<std::string> lines = chatLines();
  for (auto _ : state)
    for (const std::string& line : lines) benchmark::DoNotOptimize(rml::EncodeRml(line));
  state.SetItemsProcessed(state.iterations() * int64_t(lines.size()));
}
BENCHMARK(BM_EncodeRmlChatLines);

}  // namespace

BENCHMARK_MAIN();
