// The font fallback engine: the UI's font engine (the UI engine's default one
// with right-to-left shaping and family substitution) and the lazy fallback
// faces of the script classes (1 CJK and Hangul, 2 symbols, 3 Arabic, 4 Hebrew,
// 5 Thai, 6 emoji; ui::scriptClass). A class's face is found in the fallback
// table (font_fallback_groups.h) and registered the first time text of that
// script is shown; the emoji class can also be served by a provider (the
// cached emoji asset), asked at most once a second and given up after three
// faces that failed to load.
//
// All state is process-wide and belongs to the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/data/catalog.h"
#include "rml/text/font_engine.h"

namespace vantrel::ui::fontfallback {

// The engine the UI installs in the UI engine (rml::SetFontEngineInterface):
// - GetFontFaceHandle swaps families for the layout mode (setPixelFontMode):
//   in the desktop layout the bitmap families ("qoxui" 12 px, "qoxuiindex1" to
//   "qoxuiindex4" 11, 16, 15 and 20 px) only at whole multiples of their size
//   and not for languages that need a vector font, "liberation sans" at
//   12 px times a whole UI scale becomes "qoxui"; in the touch layout every
//   bitmap family becomes "liberation sans";
// - GetStringWidth and GenerateString measure and draw text holding
//   right-to-left script in its shaped display form (game::toVisualOrder),
//   with the widths of such text cached.
class ShapingFontEngine : public rml::FontEngine {
 public:
  const rml::FontFaceHandle* GetFontFaceHandle(const std::string& family, bool italic, int weight,
                                               float size) override;
  float GetStringWidth(const rml::FontFaceHandle& face, std::string_view text, float letterSpacing,
                       char32_t prior) override;
  void GenerateString(const rml::FontFaceHandle& face, std::string_view text, rml::Colour colour, int effect,
                      int effectSize, float letterSpacing, std::vector<rml::TextMesh>& out) override;
  // Empties the width cache, then releases as the default engine does.
  void ReleaseFontResources() override;

  // Entries in the width cache; emptied when it reaches 4096.
  size_t cachedWidths() const { return widths_.size(); }

  // The family a lookup uses in place of `family` (lower-cased) at `size`.
  static std::string substituteFamily(const std::string& family, float size);

 private:
  // Keyed by the face handle (8 bytes), the face's version, the letter spacing
  // and the fallback generation (4 bytes each), then the text.
  std::unordered_map<std::string, float, game::Fnv1a64> widths_;
};

// The single ShapingFontEngine, made on first use.
rml::FontEngine* engine();

// Attempts the class of every code point of the UTF-8 text whose class has not
// been attempted (variation selectors and the zero-width joiner excepted).
void ensureFontsForText(std::string_view text);
// Attempts one class: its candidates in order, then its extras (the program's
// CJK or Arabic face, the second symbols list, the emoji provider).
void ensureScriptFont(int scriptClass);
// Registers the file as a fallback face. With colour tables required the file
// must not be a collection and must list a CBDT or sbix table in its first
// 4096 bytes.
bool loadFallbackFace(const std::string& path, bool needsColourTables);
// The table scan of loadFallbackFace over a file's first bytes: not a
// collection ("ttcf"), and a table record wholly inside the bytes is tagged
// "CBDT" or "sbix".
bool headerHasColourTables(std::span<const uint8_t> header);

// Clears every attempted flag, counter and flag (UI start-up, before fonts load).
void resetFallbackFonts();
void setCjkFallbackPath(std::string path);
void setArabicFallbackPath(std::string path);
// The provider takes "fetch" (ask for the font when it is missing) and answers
// a font path, empty while none is available.
void setEmojiFontProvider(std::function<std::string(bool fetch)> provider);
// True when the mode changed in a way that changes fonts (the UI then releases
// its font resources): the desktop flag changed, or in the desktop layout the
// vector-language flag or the scale (by more than 0.001). The scale counts as
// 1 unless finite and above 0.
bool setPixelFontMode(bool desktopLayout, bool vectorLanguage, float uiScale);
// The family used in place of a bitmap family; "liberation sans" when empty.
void setVectorFallbackFamily(std::string name);
// Languages whose letters the bitmap families lack: pl, ro, ru, el, vi, zh, ar.
bool languageNeedsVectorFont(std::string_view code);
// Called every UI frame: true once when text shown without its emoji can now
// be shown with them (the UI refreshes its texts).
bool takeEmojiFontReady();

// Emoji state read by ui::rmlSafeTextView.
bool emojiFontLoaded();
bool emojiPending();
void setEmojiPending();

// Counters: incremented with every class attempted, and every face loaded.
uint32_t fallbackGeneration();
uint32_t loadedFallbackFaces();

// The steady clock in nanoseconds that paces the emoji provider; null goes
// back to std::chrono::steady_clock. For tests.
void setFallbackClock(std::function<int64_t()> nowNs);

}  // namespace vantrel::ui::fontfallback
