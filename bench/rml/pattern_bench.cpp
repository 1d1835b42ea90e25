// The client's frame pattern, each timed on its own: the 2,000-element window
// laid out with flex rows, 400 world labels moving every frame (positions only:
// no text relayout), and an update of 95 documents of which 90 are hidden.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/rml/bench_fixture.h"
#include "rml/context.h"
#include "rml/core.h"
#include "rml/layout/layout_engine.h"
#include "rml/style/style_engine.h"

namespace {
using namespace vantrel::rml;
using vantrel::rml::bench::Fixture;

std::string flexWindow() {
  std::string rml = "<rml><head><style>body { font-family: liberation sans; font-size: 12px; }"
                    ".win { position: absolute; left: 10dp; top: 10dp; width: 600dp; height: 500dp;"
                    " display: flex; flex-direction: column; overflow-y: auto; }"
                    ".row { display: flex; flex-direction: row; align-items: center; height: 18dp; }"
                    ".k { flex: 1 1 0; min-width: 0; } .v { flex: 0 0 120dp; } .b { flex: 0 0 auto; width: 20dp; }"
                    "</style></head><body><div class='win'>";
  for (int i = 0; i < 400; ++i)  // 5 elements a row
    rml += "<div class='row'><div class='k'>Item " + std::to_string(i) + "</div><div class='v'>value</div><div class='b'/><div class='b'/></div>";
  return rml + "</div></body></rml>";
}

void BM_FlexWindowLayout(benchmark::State& state) {
  Fixture f;
  Document* doc = f.context->LoadDocumentFromMemory(flexWindow());
  updateStyles(*doc, {}, doc->stats());
  for (auto _ : state) {
    doc->markLayoutDirty();
    updateLayout(*doc, {1280, 720}, doc->stats());
  }
}
BENCHMARK(BM_FlexWindowLayout)->Unit(benchmark::kMillisecond);

// state.range(0): 1 for labels sized by the sheet, 0 for labels as wide as their text.
void BM_MovingLabels400(benchmark::State& state) {
  Fixture f;
  std::string rml = std::string("<rml><head><style>body { font-family: liberation sans; font-size: 12px; }") +
                    (state.range(0) ? ".l { position: absolute; width: 120px; height: 16px; text-align: center; }"
                                    : ".l { position: absolute; white-space: nowrap; }") +
                    "</style></head><body>";
  for (int i = 0; i < 400; ++i) rml += "<div class='l'>Player " + std::to_string(i) + "</div>";
  Document* doc = f.context->LoadDocumentFromMemory(rml + "</body></rml>");
  doc->Show();
  f.context->Update();
  std::vector<Element*> labels;
  for (int i = 0; i < doc->GetNumChildren(); ++i) labels.push_back(doc->GetChild(i));
  int frame = 0;
  uint64_t laidBefore = doc->stats().boxesLaidOut;
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < labels.size(); ++i) {
      labels[i]->SetProperty("left", std::to_string((i * 7 + frame) % 1100) + "px");
      labels[i]->SetProperty("top", std::to_string((i * 13 + frame) % 700) + "px");
    }
    f.context->Update();
    f.context->Render();
  }
  // Boxes laid out per frame: a move alone lays out nothing.
  state.counters["boxes/frame"] =
      benchmark::Counter(static_cast<double>(doc->stats().boxesLaidOut - laidBefore) / std::max(frame, 1));
}
BENCHMARK(BM_MovingLabels400)->Arg(1)->Arg(0)->ArgName("sized")->Unit(benchmark::kMillisecond);

void BM_Update95Documents90Hidden(benchmark::State& state) {
  Fixture f;
  std::string rml = flexWindow();
  for (int i = 0; i < 95; ++i) {
    Document* doc = f.context->LoadDocumentFromMemory(i < 5 ? rml : rml.substr(0, 2000) + "</div></body></rml>");
    if (i < 5) doc->Show(FocusFlag::None);
  }
  f.context->Update();
  for (auto _ : state) {
    for (int k = 0; k < 4; ++k) f.context->Update();  // up to four updates a frame
  }
}
BENCHMARK(BM_Update95Documents90Hidden)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
