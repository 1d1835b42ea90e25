// Glyph warm-up, the string tables and the language switch.
#include <array>
#include <chrono>

#include "core/text.h"
#include "rml/context.h"
#include "rml/core.h"
#include "ui/src/integration/font_fallback.h"
#include "ui/src/system/ui_flags.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

namespace {

constexpr std::array<const char*, 14> kLanguages = {"en", "tr", "de", "fr", "es", "pt", "it",
                                                    "pl", "ro", "ru", "el", "vi", "zh", "ar"};

constexpr const char* kWarmupDesktopStyles[] = {
    "QoxUI;font-size:10dp",
    "QoxUI;font-size:11dp",
    "QoxUI;font-size:12dp",
    "QoxUI;font-size:13dp",
    "QoxUI;font-size:10dp;font-weight:bold",
    "QoxUI;font-size:11dp;font-weight:bold",
    "QoxUI;font-size:12dp;font-weight:bold",
    "QoxUIIndex1;font-size:11dp",
    "QoxUIIndex1;font-size:13dp",
};

constexpr const char* kWarmupClasses[] = {
    "f-name", "f-level",  "f-num",    "f-label",  "f-attack", "f-skill", "f-portrait", "f-exp",
    "f-sp",   "f-sp-num", "f-tname",  "f-tlevel", "f-tclose", "f-slot",  "f-badge",    "f-cd",
    "f-page", "f-tag",    "f-status", "f-chev",   "f-chat",   "f-pname", "f-ptab",     "t-title",
    "t-head", "t-body",   "t-small",  "t-tiny",   "t-num",    "t-plus",  "t-gold",     "t-btn",
    "t-chat", "t-chat-b", "t-name",   "t-input",  "t-brand",  "w-title", "w-14",       "w-13",
    "w-12",   "w-12n",    "w-11",     "w-11b",    "w-9",      "w-tip",   "w-tipb",     "g-title",
    "g-15",   "g-15n",    "g-btn",    "g-13",     "g-12",     "g-10",    "g-16n",      "g-16b",
};
static_assert(std::size(kWarmupClasses) == 56);

}  // namespace

bool isSupportedLanguage(const std::string& code) {
  for (const char* language : kLanguages)
    if (code == language) return true;
  return false;
}

void UiSystem::Impl::warmGlyphs() {
  if (!context || uiStrings->count() == 0) return;
  std::string glyphs;
  int codepoints = 0;
  for (uint32_t c : uiStrings->words()) {
    if (c <= 32) continue;
    appendUtf8(glyphs, char32_t(c));
    ++codepoints;
  }
  glyphs = escapeRmlText(glyphs);

  const std::string bodySize = "font-size:" + dpText(metrics.hudScaleFactor) + ";";
  std::string text = "<rml><head>";
  if (pcLayout) {
    text += "<link type=\"text/rcss\" href=\"windows/sheet.rcss\"/></head><body style=\"" + bodySize + "\">";
    for (const char* style : kWarmupDesktopStyles)
      text += std::string(
                  "<div style=\"position:absolute;left:-30000dp;top:0dp;white-space:nowrap;font-family:") +
              style + ";\">" + glyphs + "</div>";
    for (const char* name : kWarmupClasses)
      if (std::string_view(name).substr(0, 2) == "w-")
        text += std::string("<div class=\"abs ") + name + "\" style=\"left:-30000dp;top:0dp;\">" + glyphs +
                "</div>";
  } else {
    for (const char* sheet :
         {"hud/hud.rcss", "windows/sheet.rcss", "windows/touch.rcss", "windows/gsheet.rcss"})
      text += std::string("<link type=\"text/rcss\" href=\"") + sheet + "\"/>";
    text += "</head><body style=\"" + bodySize + "\">";
    for (const char* name : kWarmupClasses)
      text += std::string("<div class=\"abs ") + name + "\" style=\"left:-30000dp;top:0dp;\">" + glyphs +
              "</div>";
    text += "<div class=\"abs f-num\" style=\"left:-30000dp;top:0dp;font-size:10dp;\">" + glyphs + "</div>";
    text +=
        "<div class=\"abs\" style=\"left:-30000dp;top:0dp;font-size:" + dpText(hudMetricsResult.minimapUnit) +
        ";\"><div class=\"f-mm\">" + glyphs + "</div></div>";
  }
  text += "</body></rml>";

  warmHudScale = metrics.hudScaleFactor;
  warmMinimapScale = hudMetricsResult.minimapUnit;
  const auto start = std::chrono::steady_clock::now();
  rml::Document* document = context->LoadDocumentFromMemory(text, "[document from memory]");
  if (!document) return;
  document->Show(rml::FocusFlag::Auto);
  warmupRenderActive = true;
  renderInterface.setDrawingSuppressed(true);
  context->Update();
  context->Render();
  renderInterface.setDrawingSuppressed(false);
  warmupRenderActive = false;
  document->Hide();
  if (warmupDocument) warmupDocument->Close();
  warmupDocument = document;
  context->Update();
  warmCodepoints = codepoints;
  warmMs = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool UiSystem::Impl::loadStringTables(const std::string& lang) {
  const bool loaded = uiStrings->load(folder + "/strings/" + lang + ".vst");
  if (lang == "zh") fontfallback::ensureFontsForText("\xE4\xB8\xAD");
  if (lang == "ar") fontfallback::ensureFontsForText("\xD8\xB9");
  std::shared_ptr<game::StringTable> desktop;
  if (pcLayout) {
    desktop = std::make_shared<game::StringTable>();
    if (!desktop->load(folder + "/pc/strings/" + lang + ".vst")) desktop.reset();
  }
  uiStrings->setNext(desktop);
  return loaded;
}

void UiSystem::Impl::loadTexts() {
  gameStrings.clear();
  if (!gameDataDir.empty() && language != "en") gameStrings.load(gameDataDir + "/texts_" + language + ".vst");
  auto pack = textPacks.find(language);
  gameStrings.setNext(pack != textPacks.end() ? pack->second : nullptr);
  host.gameTexts = &gameStrings;
  // The English names table and the quest translator join with the catalog
  // job; until a game attaches there is nothing of theirs to re-localize.
}

void UiSystem::setLanguage(const std::string& code) {
  Impl& m = *impl_;
  std::string chosen = isSupportedLanguage(code) ? code : "en";
  if (!m.loadStringTables(chosen)) {
    chosen = "en";
    m.loadStringTables(chosen);
  }
  m.strings = m.uiStrings;
  m.host.strings = m.uiStrings.get();
  m.language = chosen;
  m.host.language = chosen;
  if (fontfallback::setPixelFontMode(m.pcLayout, fontfallback::languageNeedsVectorFont(chosen),
                                     m.metrics.scale) &&
      m.started && m.hudDocument) {
    rml::ReleaseFontResources();
    ++m.fontReleases;
  }
  if (m.pcHud) m.pcHud->clearLanguage();
  m.loadTexts();
  if (!m.started) return;
  m.warmGlyphs();
  m.i18nCache.clear();
  m.relocalizeHud();
  m.screenLayer.relocalize();
  m.refreshTouchHud();
}

void UiSystem::addTextPack(const std::string& language, std::shared_ptr<const game::StringTable> pack) {
  Impl& m = *impl_;
  m.textPacks[language] = pack;
  if (language == m.language) m.gameStrings.setNext(std::move(pack));
}

void UiSystem::setGameDataDir(const std::string& dir) {
  impl_->gameDataDir = dir;
  impl_->host.dataDir = dir;
  impl_->loadTexts();
}

}  // namespace vantrel::ui
