// Phases of a generated window document of about 2,000 elements, each timed on
// its own: parse, style, layout, geometry generation, and an update with
// nothing changed (which must stay near zero).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/rml/bench_fixture.h"
#include "rml/context.h"
#include "rml/core.h"
#include "rml/dom/rml_parser.h"
#include "rml/layout/layout_engine.h"
#include "rml/style/style_engine.h"

namespace {
using namespace vantrel::rml;
using vantrel::rml::bench::Fixture;

std::string windowDocument() {
  std::string rml = "<rml><head><style>"
                    "body { font-family: liberation sans; font-size: 12px; color: #ffffff; }"
                    ".win { position: absolute; left: 10dp; top: 10dp; width: 600dp; height: 500dp; clip: always; }"
                    ".row { height: 18dp; border-bottom: 1dp #ffffff20; background-color: #10203080; }"
                    ".row .k { display: inline-block; width: 120dp; } .row.on .v { color: #ffd978; }"
                    ".row:hover { background-color: #304050; }"
                    "</style></head><body><div class='win' id='w'>";
  for (int i = 0; i < 400; ++i) {  // 5 elements a row (div, two spans, two texts)
    rml += "<div class='row" + std::string(i % 3 ? "" : " on") + "' data-action='pick' data-arg='" + std::to_string(i) +
           "'><span class='k'>Item " + std::to_string(i) + "</span><span class='v'>value &amp; more</span></div>";
  }
  rml += "</div></body></rml>";
  return rml;
}

void BM_Parse(benchmark::State& state) {
  Fixture f;
  std::string rml = windowDocument();
  for (auto _ : state) {
    Document* doc = f.context->LoadDocumentFromMemory(rml);
    benchmark::DoNotOptimize(doc);
    state.PauseTiming();
    doc->Close();
    f.context->Update();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

void BM_Style(benchmark::State& state) {
  Fixture f;
  Document* doc = f.context->LoadDocumentFromMemory(windowDocument());
  for (auto _ : state) {
    doc->markStyleDirty();
    updateStyles(*doc, {}, doc->stats());
  }
}
BENCHMARK(BM_Style)->Unit(benchmark::kMillisecond);

void BM_Layout(benchmark::State& state) {
  Fixture f;
  Document* doc = f.context->LoadDocumentFromMemory(windowDocument());
  updateStyles(*doc, {}, doc->stats());
  for (auto _ : state) {
    doc->markLayoutDirty();
    updateLayout(*doc, {1280, 720}, doc->stats());
  }
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond);

void BM_PaintAndGeometry(benchmark::State& state) {
  Fixture f;
  Document* doc = f.context->LoadDocumentFromMemory(windowDocument());
  doc->Show();
  f.context->Update();
  for (auto _ : state) {
    f.context->GetRenderManager().releaseAll();  // every frame builds all geometry anew
    f.context->Render();
  }
}
BENCHMARK(BM_PaintAndGeometry)->Unit(benchmark::kMillisecond);

void BM_RenderCached(benchmark::State& state) {
  Fixture f;
  Document* doc = f.context->LoadDocumentFromMemory(windowDocument());
  doc->Show();
  f.context->Update();
  f.context->Render();
  for (auto _ : state) f.context->Render();
}
BENCHMARK(BM_RenderCached)->Unit(benchmark::kMillisecond);

void BM_UpdateUnchanged(benchmark::State& state) {
  Fixture f;
  Document* doc = f.context->LoadDocumentFromMemory(windowDocument());
  doc->Show();
  f.context->Update();
  for (auto _ : state) f.context->Update();
}
BENCHMARK(BM_UpdateUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
