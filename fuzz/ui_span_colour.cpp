// Fuzz target: a span colour from downloaded game texts written into the
// item tooltip's markup. Whatever the colour, the span's style attribute must
// stay one attribute: no quote, angle bracket or semicolon of its own.
// fuzz-links: vantrel_ui
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/src/hud/item_tooltip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string colour(reinterpret_cast<const char*>(data), size);
  vantrel::ui::TipLine line;
  line.spans.push_back({"text", colour, false});
  const std::string rml = vantrel::ui::itemTooltipMarkup({line});
  if (vantrel::ui::isSafeSpanColour(colour)) {
    for (char c : colour)
      if (c == '"' || c == '<' || c == '>' || c == ';' || c == '&') std::abort();
  } else if (rml != "<div class=\"w-tip\"><span>text</span></div>") {
    std::abort();
  }
  return 0;
}
