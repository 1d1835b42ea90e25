// The UI's one step of every frame.
#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "game/model/events/job_suit.h"
#include "game/state/game_state.h"
#include "rml/context.h"
#include "rml/style/computed_style.h"
#include "rml/style/property.h"
#include "ui/src/framework/scroll_hints.h"
#include "ui/src/integration/font_fallback.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

namespace {

uint32_t gScrollHintTick = 0;  // frames in which scroll hints were considered

float msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The desktop HUD's stored position of a window, or -1, -1.
void storedPosition(const game::Settings& settings, const char* name, int& x, int& y) {
  if (!settings.windowPosOf(name, &x, &y)) x = y = -1;
}

}  // namespace

double UiSystem::Impl::clockNowMs() const {
  if (clockMs) return clockMs();
  return double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                     startTime)
                    .count()) /
         1e6;
}

// Steps of the frame whose work lands with the pre-game screens, the windows
// and the HUD feeds.
void UiSystem::Impl::updateScreenLayer(double now) {
  if (context) screenLayer.update(now);
}
void UiSystem::Impl::updateUpdateNote() {}
void UiSystem::Impl::updateChannelList() {}
void UiSystem::Impl::refreshHudTip() {}
void UiSystem::Impl::npcSessionRule() {}
void UiSystem::Impl::shopRule() {}
void UiSystem::Impl::tradeBagRule() {}
void UiSystem::Impl::coverCheck() {}
void UiSystem::Impl::flowsWindowRules() {}
void UiSystem::Impl::partyFindAndCollectionRules() {}
void UiSystem::Impl::guildAllianceFeed() {}
void UiSystem::Impl::updateWorldLabels() {}
void UiSystem::Impl::updateScrollHints(Window& window, uint32_t tick) {
  ui::updateScrollHints(window.document, dpScale(), tick);
}

void UiSystem::update(float dt) {
  Impl& m = *impl_;
  // 1-2. Nothing, not even the clock, before the context exists.
  if (!m.context) return;
  const auto t0 = std::chrono::steady_clock::now();
  m.nowMs = m.clockNowMs();
  m.host.nowMs = m.nowMs;
  m.host.screenShowing = m.screenShown();
  const bool attached = m.game != nullptr;

  // 3. A keyboard the last detach left up.
  if (m.hideTextInputPending) {
    m.hideTextInputPending = false;
    if (m.textInput) m.textInput->hide();
  }
  // 4-5. The hide mode.
  if (m.hideRequest != 0) {
    const int request = m.hideRequest;
    m.hideRequest = 0;
    m.setUiHidden(request > 0, request > 0 && !m.pcLayout);
  }
  if (m.uiHidden) {
    if (m.screenShown())
      m.setUiHidden(false, false);
    else
      m.applyUiHidden();
    if (m.hideHintDeadlineMs > 0 && m.nowMs > m.hideHintDeadlineMs && m.hideUiDocument) {
      m.hideHintDeadlineMs = 0;
      if (rml::Element* hint = m.hideUiDocument->GetElementById("hhint"))
        hint->SetProperty("display", "none");
    }
  }
  // 6. HUD options changed in the settings.
  if (m.hudDocument && !(m.hudLayoutOptions() == m.lastHudOptions)) m.relayoutHud();
  // 7. A deferred font group arrived: texts are written again with it.
  if (m.started && fontfallback::takeEmojiFontReady()) {
    m.i18nCache.clear();
    m.hudView.clearTextCache();
    m.relocalizeHud();
    m.screenLayer.relocalize();
  }
  // 8-9. The touch HUD.
  m.refreshTouchHud();
  if (!m.pcLayout) {
    m.hudView.tick(m.nowMs);
    m.hudView.setChatBadge(m.host.chatUnread, m.host.chatOpen, m.host.chatWhisper);
    const float a = m.host.chatOpen ? m.host.chatPanelTopDp : -1.0f;
    const float b = m.host.chatStripTopDp;
    if (std::abs(a - m.hudView.guideLimitA) > 0.5f || std::abs(b - m.hudView.guideLimitB) > 0.5f) {
      m.hudView.guideLimitA = a;
      m.hudView.guideLimitB = b;
      m.hudView.layoutGuide();
    }
    m.updateChannelList();
    if (m.hudView.tipIndex < 0) m.hudTipSubject.clear();
    m.refreshHudTip();
  }
  // 10. The cast bar, or the job suit's change.
  std::string castText;
  float castProgress = -1;
  bool castShown = false;
  if (m.hud.castProgress >= 0) {
    castText = m.hud.castLabel;
    castProgress = m.hud.castProgress;
    castShown = true;
  } else if (attached && m.jobSuit) {
    const game::JobSuitChange& suit = *m.jobSuit;
    const double p = suit.progress(m.game->clockMs ? m.game->clockMs() : game::perfCounterMs());
    if (p >= 0 && suit.running) {
      castText = std::string(m.uiStrings->find(suit.on ? "job.suitOn" : "job.suitOff"));
      const double remaining = std::max(0.0, std::ceil((1.0 - p) * suit.durationMs / 1000.0));
      castText += " " + std::to_string(saturatingCast<int64_t>(remaining)) + "s";
    }
    castProgress = float(p);
    castShown = true;
  }
  if (castShown && !m.pcLayout) m.hudView.setCast(castText, castProgress);
  // 11. The desktop HUD.
  if (m.pcLayout && m.pcHudDocument && m.pcHud) {
    const game::Settings& s = m.settings.current();
    m.host.language = m.language;
    PcHudFrame frame;
    frame.extQuickSlot = s.extQuickSlot;
    frame.channelListOpen = m.channelListOpen;
    frame.gm = m.hooks.gmLevel && m.hooks.gmLevel() > 0;
    frame.allowPvp = s.allowPvp;
    frame.pkProtection = s.pkProtectionOn(m.hud.playerName);
    layoutPair(frame.widthDp, frame.heightDp);
    frame.uniqueTrackerOff = !s.showUniqueTracker;
    frame.uniqueCollapsed = s.uniqueCollapsed;
    storedPosition(s, "uniqueTracker", frame.uniqueX, frame.uniqueY);
    storedPosition(s, "extQuickSlot", frame.extQuickSlotX, frame.extQuickSlotY);
    frame.time = m.hud.serverTime > 0 ? m.hud.serverTime
                                      : double(std::chrono::duration_cast<std::chrono::seconds>(
                                                   std::chrono::system_clock::now().time_since_epoch())
                                                   .count());
    frame.castText = castText;
    frame.castProgress = castProgress;
    m.pcHud->update(m.hud, m.host, frame);
  }
  // 12. The HUD phase.
  m.hudPhaseMs = msSince(t0);
  // 13-14. The screen layer and the update note.
  m.updateScreenLayer(m.nowMs);
  m.updateUpdateNote();

  // 15. With a game.
  if (attached) {
    if (m.textInput) {
      const float h = float(m.textInput->keyboardHeight());
      m.keyboardHeight = h;
      const float top = h > 1 ? m.metrics.height - h / m.dpScale() : -1.0f;
      if (std::abs(top - m.lastKeyboardTop) > 0.5f) {
        m.lastKeyboardTop = top;
        m.host.keyboardTop = top;
        m.relayoutWindows();
      }
    }
    m.npcSessionRule();
    m.shopRule();
    m.tradeBagRule();
    m.coverCheck();
    m.updateTouch();
    m.updatePlacements();
    if (m.flows) m.flowsWindowRules();
    m.partyFindAndCollectionRules();
    m.guildAllianceFeed();
    for (auto& window : m.roster) {
      if (!window->document || !window->isOpen()) continue;
      window->refresh(false);
      window->tick(dt);
    }
    m.syncDocumentOrder();
    m.keepPromptsOnTop();
  }
  // 16-17. World labels, then the engine.
  m.updateWorldLabels();
  m.context->Update();
  // 18. Scroll restore.
  bool restored = false;
  std::vector<const Window*> rebuilt;
  for (auto& window : m.roster) {
    if (!window->document) continue;
    if (window->cache.restoreScroll()) restored = true;
    if (window->cache.contentChanged) {
      window->cache.contentChanged = false;
      rebuilt.push_back(window.get());
    }
  }
  if (restored) m.context->Update();
  // 19. Windows placed once their size is known.
  if (attached && m.placePending()) m.context->Update();
  // 20. The desktop tooltip.
  if (m.pcInputRouter) m.pcInputRouter->updateTooltip(m.width, m.height);
  // 21. After layout.
  if (attached)
    for (auto& window : m.roster)
      if (window->document && window->isOpen()) window->afterLayout();
  // 22. Scroll hints (touch, with a game); rebuilt windows at once.
  if (attached && !m.pcLayout) {
    ++gScrollHintTick;
    for (auto& window : m.roster) {
      if (!window->document || !window->isOpen()) continue;
      const WindowId id = window->id;
      if (id == WindowId::Chat || id == WindowId::Overlay || id == WindowId::NpcTalk ||
          id == WindowId::EventHud)
        continue;
      const bool fresh = std::find(rebuilt.begin(), rebuilt.end(), window.get()) != rebuilt.end();
      m.updateScrollHints(*window, fresh ? 0 : gScrollHintTick);
    }
  }
  // 23. Restored offsets and rebuilt windows are laid out before drawing.
  if (restored || !rebuilt.empty()) m.context->Update();
  // 24-26. The text field.
  m.pumpTextField();
  m.checkTextFieldReader();
  // 27. The frame's time.
  m.updateMs = msSince(t0);
}

void UiSystem::Impl::applyUiHidden() {
  if (!context) return;
  for (int i = 0; i < context->GetNumDocuments(); ++i) {
    rml::Document* document = context->GetDocument(i);
    if (!document || document == labelsDocument || document == hideUiDocument) continue;
    const rml::PropertyValue* display = document->GetLocalProperty("display");
    const bool hiddenHere =
        display && display->kind == rml::ValueKind::Keyword && display->keyword == int(rml::Display::None);
    if (uiHidden && !hiddenHere)
      document->SetProperty("display", "none");
    else if (!uiHidden && hiddenHere)
      document->RemoveProperty("display");
  }
}

}  // namespace vantrel::ui
