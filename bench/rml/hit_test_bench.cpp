// GetElementAtPoint on a window document of about 2,000 elements: with the
// paint order kept between calls, and beside it with the order rebuilt on
// every call (how every hit test worked before the order was kept).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/rml/bench_fixture.h"
#include "rml/context.h"
#include "rml/core.h"

namespace {
using namespace vantrel::rml;
using vantrel::rml::bench::Fixture;

std::string hitTestDocument() {
  std::string rml =
      "<rml><head><style>"
      "body { font-family: liberation sans; font-size: 12px; color: #ffffff; }"
      ".win { position: absolute; left: 10dp; top: 10dp; width: 600dp; height: 500dp; overflow: auto; }"
      ".row { height: 18dp; background-color: #10203080; }"
      ".row .k { display: inline-block; width: 120dp; }"
      "</style></head><body><div class='win' id='w'>";
  for (int i = 0; i < 400; ++i) {  // 5 elements a row (div, two spans, two texts)
    rml += "<div class='row' data-action='pick' data-arg='" + std::to_string(i) + "'><span class='k'>Item " +
           std::to_string(i) + "</span><span class='v'>value</span></div>";
  }
  rml += "</div></body></rml>";
  return rml;
}

void runHitTests(benchmark::State& state, bool rebuildEveryCall) {
  Fixture f;
  Document* doc = f.context->LoadDocumentFromMemory(hitTestDocument());
  doc->Show(FocusFlag::None);
  f.context->Update();
  float y = 12;
  for (auto _ : state) {
    if (rebuildEveryCall) doc->notePaintChange();
    benchmark::DoNotOptimize(f.context->GetElementAtPoint({150, y}));
    y = y > 500 ? 12 : y + 7;
  }
}

void BM_HitTestKeptOrder(benchmark::State& state) {
  runHitTests(state, false);
}
BENCHMARK(BM_HitTestKeptOrder)->Unit(benchmark::kMicrosecond);

void BM_HitTestOrderRebuiltEveryCall(benchmark::State& state) {
  runHitTests(state, true);
}
BENCHMARK(BM_HitTestOrderRebuiltEveryCall)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
