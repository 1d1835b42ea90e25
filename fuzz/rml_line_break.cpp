// Feeds arbitrary bytes (taken as UTF-8, valid or not) to the line breaker and
// the grapheme walker, checking their promises: one entry a byte, breaks only
// where the engine's decoder starts a code point, boundaries strictly forward
// and inside the text; then lays the text out in narrow boxes with every
// breaking mode and an ellipsis.
// fuzz-links: vantrel_rml
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "rml/context.h"
#include "rml/core.h"
#include "rml/text/line_breaking.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::rml;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<BreakKind> breaks;
  findLineBreaks(text, breaks);
  if (breaks.size() != text.size()) std::abort();
  if (!breaks.empty() && breaks[0] != BreakKind::None) std::abort();
  std::vector<bool> starts(text.size() + 1, false);
  for (size_t i = 0; i < text.size();) {
    starts[i] = true;
    vantrel::decodeUtf8(text, i);
  }
  for (size_t i = 0; i < breaks.size(); ++i)
    if (breaks[i] != BreakKind::None && !starts[i]) std::abort();
  for (size_t i = 0; i < text.size();) {
    size_t next = nextGraphemeBoundary(text, i);
    if (next <= i || next > text.size()) std::abort();
    i = next;
  }
  (void)startsRightToLeft(text);

  static Context* context = [] {
    Initialise();
    LoadFontFace("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", true);
    return CreateContext("fuzz", {320, 240});
  }();
  // Markup characters are left out so the bytes stay text.
  std::string escaped;
  for (char c : text) {
    if (c == '<')
      escaped += "&lt;";
    else if (c == '&')
      escaped += "&amp;";
    else
      escaped += c;
  }
  std::string rml = "<rml><body style='font-family: liberation sans; font-size: 12px;'>";
  for (const char* style :
       {"", "word-break: break-all;", "word-break: break-word;", "overflow-wrap: anywhere;",
        "white-space: nowrap; overflow: hidden; text-overflow: ellipsis;"})
    rml += std::string("<div style='width: 37px; ") + style + "'>" + escaped + "</div>";
  rml += "<div style='display: flex; width: 41px; align-items: baseline;'>" + escaped + "<span>x</span>" +
         escaped + "</div></body></rml>";
  Document* doc = context->LoadDocumentFromMemory(rml, "fuzz.rml");
  doc->Show();
  context->Update();
  context->Render();
  doc->Close();
  context->Update();
  return 0;
}
