// Line breaking cost: a 2,000-character Chinese paragraph (a break opportunity
// between every two ideographs, each measured apart) and a 2,000-character
// Latin one (breaks at spaces and hyphens) laid out in the same 300 px box,
// printed side by side.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/rml/bench_fixture.h"
#include "bench/support/ratios.h"
#include "rml/layout/layout_engine.h"
#include "rml/style/style_engine.h"

namespace {
using namespace vantrel::rml;
using vantrel::rml::bench::Fixture;

std::string paragraph(bool cjk) {
  // 20 characters a piece, 100 pieces.
  const std::string piece = cjk ? "\xE5\x85\xAC\xE5\x91\x8A\xEF\xBC\x9A\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8"
                                  "\xE5\xB0\x86\xE5\x9C\xA8\xE4\xBB\x8A\xE6\x99\x9A"
                                  "\xE7\xBB\xB4\xE6\x8A\xA4\xE4\xB8\xA4\xE5\xB0\x8F\xE6\x97\xB6\xEF\xBC\x8C"
                                  "\xE8\xAF\xB7\xE5\x90\x84\xE4\xBD\x8D\xE5\x8B\x87"
                                : "The well-known bard ";
  std::string text;
  for (int i = 0; i < 100; ++i) text += piece;
  return "<rml><body style='font-family: liberation sans; font-size: 14px;'><div style='width: 300px;'>" +
         text + "</div></body></rml>";
}

void layoutParagraph(benchmark::State& state, bool cjk) {
  Fixture f;
  LoadFontFace("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", true);
  Document* doc = f.context->LoadDocumentFromMemory(paragraph(cjk));
  updateStyles(*doc, {}, doc->stats());
  updateLayout(*doc, {1280, 720}, doc->stats());  // glyphs loaded once, outside the timing
  for (auto _ : state) {
    doc->markLayoutDirty();
    updateLayout(*doc, {1280, 720}, doc->stats());
  }
}

void BM_ParagraphCjk(benchmark::State& state) {
  layoutParagraph(state, true);
}
void BM_ParagraphLatin(benchmark::State& state) {
  layoutParagraph(state, false);
}
BENCHMARK(BM_ParagraphCjk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParagraphLatin)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(argc, argv, "bench_rml_paragraph_bench",
                                       {{"BM_ParagraphCjk", "BM_ParagraphLatin"}});
}
