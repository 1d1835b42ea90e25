// A window frame whose 200-row list is rebuilt every frame with nothing
// changed: through the element cache (the list RML, the title text and the
// list's box compared and skipped) beside the same writes made straight to
// the document, each followed by the context's update, in the same run.
#include "ui/src/framework/element_cache.h"

#include <benchmark/benchmark.h>

#include <string>

#include "rml/context.h"
#include "rml/core.h"
#include "ui/src/framework/rml_utils.h"

namespace {

using vantrel::rml::Context;
using vantrel::rml::Document;
using vantrel::rml::Element;

constexpr int kRows = 200;

struct CacheBenchDocument {
  CacheBenchDocument() {
    vantrel::rml::Initialise();
    vantrel::rml::LoadFontFace("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", true);
    context = vantrel::rml::CreateContext("bench", {1280, 720});
    document = context->LoadDocumentFromMemory(
        "<rml><head><style>body { font-family: Liberation Sans; font-size: 14px; } "
        "#list { position: absolute; overflow-y: auto; } .row { height: 24px; }</style></head>"
        "<body><div id='title'/><div id='list' class='scroll'/></body></rml>",
        "bench.rml");
    document->Show(vantrel::rml::FocusFlag::None);
    for (int i = 0; i < kRows; ++i)
      rows += "<div class='row' data-action='bag:use:" + std::to_string(i) + "'>" +
              vantrel::ui::rmlSafeText("Item <" + std::to_string(i) + "> & more") + "</div>";
    context->Update();
  }
  ~CacheBenchDocument() { vantrel::rml::Shutdown(); }

  Context* context = nullptr;
  Document* document = nullptr;
  std::string rows;
};

void BM_RebuildThroughElementCache(benchmark::State& state) {
  CacheBenchDocument d;
  vantrel::ui::ElementCache cache;
  cache.bind(d.document);
  const float box[4] = {10, 40, 400, 600};
  for (auto _ : state) {
    cache.setTextById("title", "Bag (200)");
    cache.placeBox(cache.byId("list"), box, 1.5f);
    cache.setRmlById("list", d.rows);
    d.context->Update();
    cache.restoreScroll();
  }
}
BENCHMARK(BM_RebuildThroughElementCache)->Unit(benchmark::kMicrosecond);

void BM_RebuildStraightToDocument(benchmark::State& state) {
  CacheBenchDocument d;
  const float box[4] = {10, 40, 400, 600};
  for (auto _ : state) {
    Element* title = d.document->GetElementById("title");
    title->SetInnerRML(vantrel::ui::rmlSafeText("Bag (200)"));
    Element* list = d.document->GetElementById("list");
    list->SetProperty("left", vantrel::ui::dpSnapped(box[0], 1.5f));
    list->SetProperty("top", vantrel::ui::dpSnapped(box[1], 1.5f));
    list->SetProperty("width", vantrel::ui::dpSnapped(box[2], 1.5f));
    list->SetProperty("height", vantrel::ui::dpSnapped(box[3], 1.5f));
    list->SetInnerRML(d.rows);
    d.context->Update();
  }
}
BENCHMARK(BM_RebuildStraightToDocument)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
