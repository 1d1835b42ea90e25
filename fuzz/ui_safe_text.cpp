// Fuzz target: player text on its way into a document (rmlSafeTextView, which
// loads the fallback faces the text needs and strips emoji while no colour
// face is loaded) and stripEmoji alone. Checks that no markup character comes
// through unescaped and that stripping never grows the text.
// fuzz-links: vantrel_ui
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rml/core.h"
#include "ui/src/integration/font_fallback.h"
#include "ui/src/integration/ui_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    vantrel::rml::SetFontEngineInterface(vantrel::ui::fontfallback::engine());
    vantrel::rml::Initialise();
    return vantrel::rml::LoadFontFace("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", true);
  }();
  (void)ready;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string safe = vantrel::ui::rmlSafeTextView(text);
  if (safe.find_first_of("<>\"") != std::string::npos) __builtin_trap();
  if (vantrel::ui::stripEmoji(text).size() > size) __builtin_trap();
  return 0;
}
