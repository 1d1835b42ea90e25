// Layout metrics, relayout and language refresh, the surface, the touch HUD
// refresh and the frame render.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/memory.h"
#include "core/text.h"
#include "gfx/gfx.h"
#include "rml/core.h"
#include "ui/src/hud/icon_atlas_cache.h"
#include "ui/src/integration/font_fallback.h"
#include "ui/src/integration/hud_sprites.h"
#include "ui/src/integration/ui_text.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

namespace {

constexpr float kJoystickFactors[3] = {1.0f, 1.15f, 1.3f};
constexpr float kActionFactors[3] = {1.0f, 1.1f, 1.2f};

// A leading decimal number of a settings text; 0 when there is none.
float leadingNumber(std::string_view text) {
  text = trimAsciiSpace(text);
  float value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && std::isfinite(value) ? value : 0.0f;
}

float positiveOrZero(float value) {
  return value > 0 && std::isfinite(value) ? value : 0.0f;
}

std::string dpNumber(float value) {
  return mem::fixedText(value, 6) + "dp";
}

}  // namespace

std::string dpText(float value) {
  std::string text = mem::fixedText(value, 3) + "dp";
  if (text.size() > 31) text.resize(31);
  return text;
}

HudLayoutOptions hudControlMetrics(const game::Settings& settings, bool flag) {
  HudLayoutOptions options;
  options.hudScale = float(settings.hudScale) / 100.0f;
  options.controlInset = float(settings.controlInset);
  options.joystickFactor = kJoystickFactors[std::clamp(settings.joystickSize, 0, 2)];
  options.actionFactor = kActionFactors[std::clamp(settings.actionSize, 0, 2)];
  options.uiScaleSetting = leadingNumber(settings.uiScale);
  options.flag = flag;
  return options;
}

HudLayoutOptions UiSystem::Impl::hudLayoutOptions() const {
  return hudControlMetrics(settings.current(), hudFlag);
}

void UiSystem::Impl::relayoutHud() {
  // 1. The record from the surface; a requested ratio that is not a positive
  // finite number counts as automatic.
  const float requested = requestedDpRatio > 0 && std::isfinite(requestedDpRatio) ? requestedDpRatio : 0.0f;
  const game::Edges insetsPx{positiveOrZero(insets[0]), positiveOrZero(insets[1]), positiveOrZero(insets[2]),
                             positiveOrZero(insets[3])};
  static_cast<game::LayoutMetrics&>(metrics) =
      game::uiMetrics(float(width), float(height), insetsPx, requested);
  metrics.safeWidth = std::max(0.0f, metrics.safeWidth);
  metrics.safeHeight = std::max(0.0f, metrics.safeHeight);
  metrics.desktop = pcLayout;
  // 2. The HUD control values.
  const HudLayoutOptions options = hudLayoutOptions();
  metrics.hudScaleFactor = options.hudScale;
  metrics.hudMargin = options.controlInset;
  metrics.joystickFactor = options.joystickFactor;
  metrics.buttonFactor = options.actionFactor;
  metrics.hudExtra = options.uiScaleSetting;
  metrics.liftContextRow = options.flag ? 1 : 0;
  lastHudOptions = options;
  scale = metrics.scale;
  // 3. The HUD layout.
  hudMetricsResult = game::hudMetrics(metrics, std::clamp(int(hud.slotsPerPage), 0, 10));
  // 4. Fonts follow the layout, the language's script and the scale.
  const bool script = fontfallback::languageNeedsVectorFont(language);
  const bool fontsChanged = !relayoutFontsKnown || relayoutDesktop != pcLayout || relayoutScript != script ||
                            std::abs(relayoutScale - metrics.scale) > 0.001f;
  if (fontsChanged && relayoutFontsKnown && started && hudDocument) {
    rml::ReleaseFontResources();
    ++fontReleases;
  }
  relayoutFontsKnown = true;
  relayoutDesktop = pcLayout;
  relayoutScript = script;
  relayoutScale = metrics.scale;
  // 5-7. The context and the host.
  if (!context) return;
  context->SetDimensions({width, height});
  context->SetDensityIndependentPixelRatio(metrics.scale);
  host.metrics = metrics;
  host.hudScale = metrics.hudScaleFactor;
  // 8-9. Windows and the HUD view.
  relayoutWindows();
  if (hudDocument) hudView.applyLayout(hudMetricsResult, metrics.scale);
}

void UiSystem::Impl::relocalizeHud() {
  if (hudDocument) {
    for (rml::Element* element : hudDocument->QuerySelectorAll("[data-i18n]")) {
      const std::string* key = element->findAttribute("data-i18n");
      const std::string text(key ? uiStrings->find(*key) : std::string_view());
      auto cached = i18nCache.find(element);
      if (cached != i18nCache.end() && cached->second == text) continue;
      element->SetInnerRML(rmlSafeTextView(text));
      i18nCache[element] = text;
    }
    hudTextsChanged = true;
  }
  for (auto& window : roster)
    if (window->document) window->applyI18n();
}

void UiSystem::Impl::refreshTouchHud() {
  if (!hudDocument || pcLayout) return;
  const game::Settings& s = settings.current();
  hudView.setMinimapHidden(s.minimapCollapsed);
  if (s.questHidden != hudView.questHidden) {
    hudView.questHidden = s.questHidden;
    hudView.plateDirty = true;
  }
  auto text = [&](const char* key, const char* english) { return uiStrings->lookup(key, english); };
  hudView.setMinimapMenuTexts(text("hud.uq.title", "Uniques"), text("menu.worldMap", "World map"),
                              text("hud.mm.hide", "Hide minimap"), text("common.close", "Close"),
                              s.uniqueShown);
  hudView.setBugLamp(hooks.bugCaptureRunning && hooks.bugCaptureRunning());
  hudView.setGmShown(game && hooks.gmLevel && hooks.gmLevel() >= 1);
  if (int(s.uniqueCollapsed) != lastUniqueCollapsed) {
    lastUniqueCollapsed = int(s.uniqueCollapsed);
    hudView.uniqueCollapsed = s.uniqueCollapsed;
    hudView.plateDirty = true;
  }
  const double seconds =
      hud.serverTime > 0
          ? hud.serverTime
          : std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  hudView.update(hud, seconds);
  hudAnchor = {hudView.targetAnchor.y, hudView.targetAnchor.x};
  std::copy(hudView.questPanel.begin(), hudView.questPanel.end(), host.questPanel);
  std::copy(hudView.targetPanel.begin(), hudView.targetPanel.end(), host.targetPanel);
}

void UiSystem::Impl::layoutHideUi() {
  if (!hideUiDocument) return;
  const float w = metrics.width;
  const float h = metrics.height;
  if (rml::Element* logo = hideUiDocument->GetElementById("hlogo")) {
    const float logoWidth = std::clamp(w * 0.15f, 104.0f, 210.0f);
    logo->SetProperty("right", dpNumber(std::max(w - (metrics.safeWidth + metrics.insetLeft), 0.0f) + 14));
    logo->SetProperty("bottom", dpNumber(std::max(h - (metrics.safeHeight + metrics.insetTop), 0.0f) + 12));
    logo->SetProperty("width", dpNumber(logoWidth));
    logo->SetProperty("height", dpNumber(logoWidth * 321.0f / 1400.0f));
  }
  if (rml::Element* hint = hideUiDocument->GetElementById("hhint"))
    hint->SetProperty("top", dpNumber(h * 0.18f + metrics.insetTop));
}

void UiSystem::Impl::relayoutWindows() {
  for (auto& window : roster) {
    if (!window->document) continue;
    if (window->isOpen() || window->id == WindowId::Chat || window->id == WindowId::Overlay) window->layout();
  }
}

void UiSystem::Impl::rebuildWarmupIfScaled() {
  if (!context) return;
  if (std::abs(metrics.hudScaleFactor - warmHudScale) > 0.001f ||
      std::abs(hudMetricsResult.minimapUnit - warmMinimapScale) > 0.001f)
    warmGlyphs();
}

void UiSystem::resize(int width, int height, float insetLeft, float insetTop, float insetRight,
                      float insetBottom, float dpRatio) {
  Impl& m = *impl_;
  m.width = width;
  m.height = height;
  m.insets[0] = insetLeft, m.insets[1] = insetTop, m.insets[2] = insetRight, m.insets[3] = insetBottom;
  m.requestedDpRatio = dpRatio;
  m.relayoutHud();
  m.rebuildWarmupIfScaled();
  m.layoutHideUi();
}

void UiSystem::setViewport(int width, int height, float insetLeft, float insetTop, float insetRight,
                           float insetBottom, float scale) {
  resize(width, height, insetLeft, insetTop, insetRight, insetBottom, scale);
}

void UiSystem::setDpRatio(float ratio) {
  Impl& m = *impl_;
  m.requestedDpRatio = ratio;
  m.relayoutHud();
  m.rebuildWarmupIfScaled();
}

void UiSystem::render(uint16_t view) {
  Impl& m = *impl_;
  if (!m.context) return;
  if (m.iconAtlas.enabled()) m.iconAtlas.beginFrame();
  if (m.hdIconAtlasCache.enabled()) m.hdIconAtlasCache.beginFrame();
  m.renderInterface.beginFrame(gfx::ViewId(view), uint32_t(std::max(m.width, 0)),
                               uint32_t(std::max(m.height, 0)));
  if (!m.hud.floatingNumbers.empty()) {
    m.hudSprites.clear();
    buildCombatNumberSprites(m.hud.floatingNumbers, float(m.width), float(m.height), !m.pcLayout,
                             m.hudSprites);
    m.renderInterface.drawHudSprites(m.hudSprites);
  }
  m.context->Render();
  m.renderInterface.flushBatch();
  // Doll preview targets replaced two or more frames ago are no longer sampled.
  const uint64_t frame = m.renderInterface.frameNumber();
  auto& retired = m.doll.retired;
  for (auto it = retired.begin(); it != retired.end();) {
    if (frame >= it->second + 2) {
      gfx::destroy(gfx::TextureHandle{it->first});
      it = retired.erase(it);
    } else {
      ++it;
    }
  }
}

void UiSystem::renderToView(int view) {
  render(uint16_t(view));
}

float UiSystem::uiScale() const {
  return impl_->metrics.scale > 0 ? impl_->metrics.scale : impl_->dpScale();
}

const UiMetrics& UiSystem::layoutMetrics() const {
  return impl_->metrics;
}

}  // namespace vantrel::ui
