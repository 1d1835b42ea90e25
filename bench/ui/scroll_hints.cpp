// Scroll hints over 95 open windows whose lists did not change: the hint pass
// (each area's key compared, nothing written) beside a pass that only finds
// the same "scroll" and "hscroll" elements and reads their scroll metrics, in
// the same run.
#include "ui/src/framework/scroll_hints.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "rml/context.h"
#include "rml/core.h"
#include "rml/dom/document.h"

namespace {

using vantrel::rml::Document;
using vantrel::rml::Element;

constexpr int kWindows = 95;

struct HintBenchDocuments {
  HintBenchDocuments() {
    vantrel::rml::Initialise();
    vantrel::rml::LoadFontFace("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", true);
    context = vantrel::rml::CreateContext("bench", {1280, 720});
    std::string rows;
    for (int i = 0; i < 40; ++i) rows += "<div class='row'>Row " + std::to_string(i) + "</div>";
    const std::string rml =
        "<rml><head><style>body { font-family: Liberation Sans; font-size: 14px; } div { display: block; } "
        "#frame { position: absolute; left: 20px; top: 20px; width: 400px; height: 500px; } "
        ".scroll { overflow-y: auto; height: 300px; } .hscroll { overflow-x: auto; width: 300px; height: "
        "80px; } "
        ".row { height: 24px; } .wide { width: 1200px; height: 20px; }</style></head>"
        "<body><div id='frame'><div class='scroll'>" +
        rows + "</div><div class='hscroll'><div class='wide'/></div></div></body></rml>";
    for (int i = 0; i < kWindows; ++i) {
      Document* d = context->LoadDocumentFromMemory(rml, "window" + std::to_string(i) + ".rml");
      d->Show(vantrel::rml::FocusFlag::None);
      documents.push_back(d);
    }
    context->Update();
    for (Document* d : documents) vantrel::ui::updateScrollHints(d, 1.5f, 0);
    context->Update();
  }
  ~HintBenchDocuments() { vantrel::rml::Shutdown(); }

  vantrel::rml::Context* context = nullptr;
  std::vector<Document*> documents;
};

void BM_ScrollHintsUnchangedWindows(benchmark::State& state) {
  HintBenchDocuments d;
  for (auto _ : state)
    for (Document* document : d.documents) vantrel::ui::updateScrollHints(document, 1.5f, 0);
}
BENCHMARK(BM_ScrollHintsUnchangedWindows)->Unit(benchmark::kMicrosecond);

void BM_WalkScrollElementsOnly(benchmark::State& state) {
  HintBenchDocuments d;
  for (auto _ : state) {
    float sum = 0;
    for (Document* document : d.documents) {
      for (Element* e : document->GetElementsByClassName("scroll"))
        sum += e->GetScrollHeight() + e->GetScrollTop();
      for (Element* e : document->GetElementsByClassName("hscroll"))
        sum += e->GetScrollWidth() + e->GetScrollLeft();
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_WalkScrollElementsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
