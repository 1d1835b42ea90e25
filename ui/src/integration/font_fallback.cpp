#include "ui/src/integration/font_fallback.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "game/text/rtl_text.h"
#include "rml/core.h"
#include "ui/src/integration/font_fallback_groups.h"
#include "ui/src/integration/ui_text.h"

namespace vantrel::ui::fontfallback {
namespace {

constexpr int kEmojiClass = 6;
constexpr size_t kWidthCacheLimit = 4096;
constexpr int64_t kProviderPauseNs = 999'999'999;  // a retry within this is too soon
constexpr int kProviderFailures = 3;
constexpr const char* kFixedVectorFamily = "liberation sans";
constexpr const char* kPixelFamily = "qoxui";

struct State {
  uint32_t generation = 0;
  uint32_t loadedFaces = 0;
  bool emojiLoaded = false;
  bool emojiPending = false;
  std::function<std::string(bool)> provider;
  bool providerDone = false;
  int providerFailures = 0;
  int64_t lastProviderTry = 0;  // 0: never
  bool desktopLayout = false;
  bool vectorLanguage = false;
  float uiScale = 1;
  std::string vectorFamily = kFixedVectorFamily;
  std::function<int64_t()> clock;
};

State& state() {
  static State s;
  return s;
}

int64_t nowNs() {
  if (state().clock) return state().clock();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

// Native pixel size of the UI's bitmap families; 0 for every other family.
int nativePixelSize(const std::string& family) {
  if (family == kPixelFamily) return 12;
  static constexpr int kIndexSizes[] = {11, 16, 15, 20};
  if (family.size() == 11 && family.compare(0, 10, "qoxuiindex") == 0 && family[10] >= '1' &&
      family[10] <= '4')
    return kIndexSizes[family[10] - '1'];
  return 0;
}

void appendBytes(std::string& key, const void* data, size_t size) {
  key.append(static_cast<const char*>(data), size);
}

}  // namespace

// ---- the engine

std::string ShapingFontEngine::substituteFamily(const std::string& family, float size) {
  const State& s = state();
  const int native = nativePixelSize(family);
  if (!s.desktopLayout) return native > 0 ? kFixedVectorFamily : family;
  if (size <= 0) return family;
  if (native > 0) {
    if (s.vectorLanguage || std::fmod(size, static_cast<float>(native)) != 0) return s.vectorFamily;
    return family;
  }
  if (family == kFixedVectorFamily && !s.vectorLanguage) {
    const float k = std::round(s.uiScale);
    if (k >= 1 && std::abs(s.uiScale - k) <= 0.01f && size == 12 * k) return kPixelFamily;
  }
  return family;
}

const rml::FontFaceHandle* ShapingFontEngine::GetFontFaceHandle(const std::string& family, bool italic,
                                                                int weight, float size) {
  return FontEngine::GetFontFaceHandle(substituteFamily(family, size), italic, weight, size);
}

float ShapingFontEngine::GetStringWidth(const rml::FontFaceHandle& face, std::string_view text,
                                        float letterSpacing, char32_t prior) {
  if (!game::containsRtl(text)) return FontEngine::GetStringWidth(face, text, letterSpacing, prior);
  std::string key;
  key.reserve(20 + text.size());
  const rml::FontFaceHandle* handle = &face;
  const uint32_t version = GetVersion(face);
  const uint32_t generation = state().generation;
  appendBytes(key, &handle, 8);
  appendBytes(key, &version, 4);
  appendBytes(key, &letterSpacing, 4);
  appendBytes(key, &generation, 4);
  key.append(text);
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  ensureFontsForText(text);
  const float width = FontEngine::GetStringWidth(face, game::toVisualOrder(text), letterSpacing, 0);
  if (widths_.size() >= kWidthCacheLimit) widths_.clear();
  widths_.emplace(std::move(key), width);
  return width;
}

void ShapingFontEngine::GenerateString(const rml::FontFaceHandle& face, std::string_view text,
                                       rml::Colour colour, int effect, int effectSize, float letterSpacing,
                                       std::vector<rml::TextMesh>& out) {
  if (!game::containsRtl(text)) {
    FontEngine::GenerateString(face, text, colour, effect, effectSize, letterSpacing, out);
    return;
  }
  ensureFontsForText(text);
  FontEngine::GenerateString(face, game::toVisualOrder(text), colour, effect, effectSize, letterSpacing, out);
}

void ShapingFontEngine::ReleaseFontResources() {
  widths_.clear();
  FontEngine::ReleaseFontResources();
}

rml::FontEngine* engine() {
  static ShapingFontEngine shaping;
  return &shaping;
}

// ---- fallback faces

void ensureFontsForText(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char lead = p[i];
    size_t length = 1;
    char32_t cp = lead;
    if ((lead & 0xE0) == 0xC0)
      length = 2, cp = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0)
      length = 3, cp = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0)
      length = 4, cp = lead & 0x07;
    if (i + length > n) return;  // cut off by the end of the text
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
    i += length;
    if (cp < 0x590 || cp == 0xFE0E || cp == 0xFE0F || cp == 0x200D) continue;
    const int cls = scriptClass(cp);
    if (cls <= 0) continue;
    const FontFallbackGroup* group = fontFallbackGroup(cls);
    if (group && !group->tried) ensureScriptFont(cls);
  }
}

namespace {

// The emoji provider's turn once no emoji candidate loaded.
void askEmojiProvider(FontFallbackGroup& group) {
  State& s = state();
  if (!s.provider || s.providerDone) return;
  const int64_t now = nowNs();
  if (s.lastProviderTry != 0 && now - s.lastProviderTry <= kProviderPauseNs) {
    group.tried = false;  // retried later
    return;
  }
  s.lastProviderTry = now;
  const std::string path = s.provider(true);
  if (path.empty()) {
    group.tried = false;
    return;
  }
  if (loadFallbackFace(path, true)) {
    ++s.loadedFaces;
    s.providerDone = true;
    s.emojiLoaded = true;
    return;
  }
  if (++s.providerFailures < kProviderFailures)
    group.tried = false;
  else
    s.providerDone = true;
}

bool loadExtra(const std::string& path) {
  if (!fileExists(path) || !loadFallbackFace(path, false)) return false;
  ++state().loadedFaces;
  return true;
}

}  // namespace

void ensureScriptFont(int scriptClass) {
  FontFallbackGroup* group = fontFallbackGroup(scriptClass);
  if (!group || group->tried) return;
  State& s = state();
  group->tried = true;
  ++s.generation;
  bool loaded = false;
  for (const std::string& path : group->files) {
    if (fileExists(path) && loadFallbackFace(path, group->colour)) {
      ++s.loadedFaces;
      loaded = true;
      break;
    }
  }
  switch (scriptClass) {
    case 1:
      if (!loaded) loadExtra(cjkExtraFontPath());
      break;
    case 3:
      if (!loaded) loadExtra(arabicExtraFontPath());
      break;
    case 2:
      for (const std::string& path : secondSymbolFiles()) {
        if (path.find("SECFallback") != std::string::npos) continue;
        if (loadExtra(path)) break;
      }
      break;
    case kEmojiClass:
      if (loaded)
        s.emojiLoaded = true;
      else
        askEmojiProvider(*group);
      break;
    default:
      break;
  }
}

bool headerHasColourTables(std::span<const uint8_t> header) {
  if (header.size() < 12 || std::memcmp(header.data(), "ttcf", 4) == 0) return false;
  const size_t tables = size_t(header[4]) << 8 | header[5];
  for (size_t i = 0; i < tables; ++i) {
    const size_t at = 12 + 16 * i;
    if (at + 16 > header.size()) break;
    if (std::memcmp(&header[at], "CBDT", 4) == 0 || std::memcmp(&header[at], "sbix", 4) == 0) return true;
  }
  return false;
}

bool loadFallbackFace(const std::string& path, bool needsColourTables) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  if (needsColourTables) {
    uint8_t header[4096];
    file.read(reinterpret_cast<char*>(header), sizeof header);
    if (!headerHasColourTables(std::span<const uint8_t>(header, static_cast<size_t>(file.gcount()))))
      return false;
  }
  return rml::LoadFontFace(path, true, 0);
}

// ---- settings and state

void resetFallbackFonts() {
  for (FontFallbackGroup& g : fontFallbackGroups()) g.tried = false;
  State& s = state();
  s.generation = 0;
  s.loadedFaces = 0;
  s.emojiLoaded = false;
  s.emojiPending = false;
  s.providerDone = false;
  s.providerFailures = 0;
  s.lastProviderTry = 0;
}

void setCjkFallbackPath(std::string path) {
  cjkExtraFontPath() = std::move(path);
}
void setArabicFallbackPath(std::string path) {
  arabicExtraFontPath() = std::move(path);
}
void setEmojiFontProvider(std::function<std::string(bool)> provider) {
  state().provider = std::move(provider);
}

bool setPixelFontMode(bool desktopLayout, bool vectorLanguage, float uiScale) {
  State& s = state();
  const float scale = std::isfinite(uiScale) && uiScale > 0 ? uiScale : 1.f;
  const bool changed =
      desktopLayout != s.desktopLayout ||
      (desktopLayout && (vectorLanguage != s.vectorLanguage || std::abs(scale - s.uiScale) > 0.001f));
  s.desktopLayout = desktopLayout;
  s.vectorLanguage = vectorLanguage;
  s.uiScale = scale;
  return changed;
}

void setVectorFallbackFamily(std::string name) {
  state().vectorFamily = name.empty() ? kFixedVectorFamily : std::move(name);
}

bool languageNeedsVectorFont(std::string_view code) {
  for (const char* language : {"pl", "ro", "ru", "el", "vi", "zh", "ar"})
    if (code == language) return true;
  return false;
}

bool takeEmojiFontReady() {
  State& s = state();
  if (!s.emojiPending) return false;
  if (s.emojiLoaded) {
    s.emojiPending = false;
    return true;
  }
  FontFallbackGroup* emoji = fontFallbackGroup(kEmojiClass);
  if (emoji->tried) {
    s.emojiPending = false;
    return false;
  }
  ensureScriptFont(kEmojiClass);
  if (s.emojiLoaded) {
    s.emojiPending = false;
    return true;
  }
  if (emoji->tried) s.emojiPending = false;
  return false;
}

bool emojiFontLoaded() {
  return state().emojiLoaded;
}
bool emojiPending() {
  return state().emojiPending;
}
void setEmojiPending() {
  state().emojiPending = true;
}
uint32_t fallbackGeneration() {
  return state().generation;
}
uint32_t loadedFallbackFaces() {
  return state().loadedFaces;
}
void setFallbackClock(std::function<int64_t()> clock) {
  state().clock = std::move(clock);
}

}  // namespace vantrel::ui::fontfallback
