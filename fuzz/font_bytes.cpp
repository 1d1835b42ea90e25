// Fuzz target: font files through the UI engine's font loading (FreeType):
// the face, its metrics at two sizes, glyphs, kerning, and the outline and
// glow effects packed into the atlas. Every glyph drawn lies inside its page.
// fuzz-links: vantrel_rml
#include <cstddef>
#include <cstdint>
#include <span>

#include "rml/text/font_engine.h"

namespace {

using namespace vantrel::rml;

void checkGlyph(const FontEngine& engine, const Glyph& glyph) {
  if (glyph.page < 0) return;
  if (size_t(glyph.page) >= engine.pages().size() || glyph.width < 0 || glyph.height < 0 ||
      glyph.atlasX < 0 || glyph.atlasY < 0 || glyph.atlasX + glyph.width > AtlasPage::kSize ||
      glyph.atlasY + glyph.height > AtlasPage::kSize)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FontEngine engine;
  if (!engine.loadFace(std::span<const uint8_t>(data, size), "fuzz", false, 0, false)) return 0;
  static const char32_t kCodePoints[] = {U'A', U'V', U'a',      U'g',          U' ',
                                         U'0', U'é', U'\u4e2d', U'\U0001F600', 0};
  for (float px : {12.0f, 40.0f}) {
    const FontFaceHandle* handle = engine.GetFontFaceHandle("fuzz", false, 400, px);
    if (!handle) __builtin_trap();  // a loaded face always answers
    handle->GetStringWidth("AVa g0 \xc3\xa9\xe4\xb8\xad", 1.0f);
    const Glyph* previous = nullptr;
    for (char32_t cp : kCodePoints) {
      const Glyph& glyph = handle->glyph(cp);
      checkGlyph(engine, glyph);
      if (previous) handle->kerning(*previous, glyph);
      previous = &glyph;
    }
    checkGlyph(engine, handle->effectGlyph(U'A', 1, 2));
    checkGlyph(engine, handle->effectGlyph(U'g', 2, 3));
  }
  return 0;
}
