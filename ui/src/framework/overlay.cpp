// The Overlay's frame: its boxes, its texts, the order of its per-frame steps,
// its action verbs, the hold-to-talk button and the tool bar.
#include "ui/src/framework/overlay.h"

#include <algorithm>

#include "game/state/game_state.h"
#include "rml/dom/element.h"
#include "ui/src/framework/rml_utils.h"
#include "ui/src/hud/hud_data.h"

namespace vantrel::ui {

Overlay::Overlay(WindowHost* host)
    : Window(host, WindowId::Overlay, "windows/overlay.rml"), alive_(std::make_shared<Overlay*>(this)) {}

Overlay::~Overlay() {
  *alive_ = nullptr;
}

void Overlay::layout() {
  const UiMetrics& m = host->metrics;
  const float scale = m.scale;
  const float x = m.insetLeft, y = m.insetTop, w = m.safeWidth, h = m.safeHeight, W = m.width;

  // The invitation box and the fortress hint share one place under the HUD's top row.
  const float boxWidth = std::min(w - 16, 300.f);
  float boxLeft = x + w / 2 - boxWidth / 2;
  if (boxLeft > x + w - 8 - boxWidth)
    boxLeft = x + w - 8 - boxWidth;
  else if (boxLeft < x + 8)
    boxLeft = x + 8;
  const float box[4] = {boxLeft, host->hudTopRowTop + host->hudTopRowHeight + 6, boxWidth, 92};
  cache.placeBox(cache.byId("invite"), box, scale);
  cache.placeBox(cache.byId("siegepick"), box, scale);

  const float menuWidth = std::min(w - 8, 360.f);
  const float menu[4] = {x + w - 4 - menuWidth, y + 4, menuWidth, std::max(h - 8, 120.f)};
  cache.placeBox(cache.byId("menu"), menu, scale);
  const float list[4] = {16, 46, menu[2] - 32, menu[3] - 62};
  cache.placeBox(cache.byId("menu-list"), list, scale);
  if (std::abs(list[2] - menuListWidth) > 0.01f) {
    menuListWidth = list[2];
    buildMenu();
  }

  if (rml::Element* note = cache.byId("clnote")) {
    const float noteWidth = std::min(W - 24, 440.f);
    cache.setProperty(note, "width", dpSnapped(noteWidth, scale));
    cache.setProperty(note, "left", dpSnapped(x + w / 2 - noteWidth / 2, scale));
    cache.setProperty(note, "top", dpSnapped(y + 8, scale));
  }
  if (rml::Element* tools = cache.byId("wtools")) {
    cache.setProperty(tools, "left", dpSnapped(x + 8, scale));
    cache.setProperty(tools, "top", dpSnapped(y + h - 8 - 162, scale));
  }
  if (rml::Element* toast = cache.byId("toast")) {
    cache.setProperty(toast, "left", dpSnapped(x + w / 2 - 150, scale));
    cache.setProperty(toast, "width", dpSnapped(300, scale));
    cache.setProperty(toast, "top", dpSnapped(y + 76, scale));
  }
}

void Overlay::applyTexts() {
  static const struct {
    const char* id;
    const char* key;
    const char* english;
  } kTexts[] = {
      {"wt-fit", "wt.fit", "Fit"},
      {"wt-close", "common.close", "Close"},
      {"menu-title", "menu.title", "Menu"},
      {"menu-gfx-t", "menu.system", "System"},
      {"sp-text", "siege.pick_hint", "Click or tap the ground where the fortress item should be placed."},
      {"sp-cancel", "siege.pick_cancel", "Cancel targeting"},
  };
  for (const auto& t : kTexts) cache.setTextById(t.id, host->text(t.key, t.english));
  buildMenu();
}

void Overlay::refresh(bool) {
  if (host->toolsWanted != toolsShown) {
    toolsShown = host->toolsWanted;
    cache.setVisibleById("wtools", toolsShown);
  }
  if (host->nowMs - lastBannerCheck > 500) {
    lastBannerCheck = host->nowMs;
    checkBanner();
  }
  checkPartyInvite();
}

void Overlay::tick(double) {
  tickGhostAnimation();
  tickTalkButton();
  tickSiege();
  placeNoticeColumn();
  tickRegionView();
  tickNoticeBands();
}

void Overlay::tickTalkButton() {
  if (!host->game) return;
  const game::VoiceSession& voice = host->game->partyVoice;
  const bool partyOpen = host->isWindowOpen && host->isWindowOpen(WindowId::Party);
  const bool wanted =
      !host->metrics.desktop && voice.joined && voice.microphoneOn && voice.pushToTalk && !partyOpen;
  const int state = wanted ? 1 + (voice.isTransmitting() ? 1 : 0) : 0;
  if (state == talkButtonState) return;
  talkButtonState = state;
  cache.setVisibleById("vptt", wanted);
  const char* green = "#5dff6a";
  cache.setProperty(cache.byId("vptt"), "border-color", state == 2 ? green : "#8b6d3a");
  for (const char* bar : {"vptt-c", "vptt-s", "vptt-b"})
    cache.setProperty(cache.byId(bar), "background-color", state == 2 ? green : "#ffffff");
  cache.setRmlById("vptt-t", rmlSafeText(host->text("pt.Hold to talk", "Hold to talk")));
}

bool Overlay::action(const std::string& verb, rml::Element*) {
  const std::vector<std::string> parts = splitColon(verb);
  if (parts.size() < 2 || parts[0] != "ov") return false;
  const std::string& what = parts[1];
  if (what == "vptt") return true;
  if (what == "siegepick") {
    if (host->game) host->game->pendingPlacement.clear();
    return true;
  }
  if (what == "wt") {
    if (parts.size() != 3) return false;
    if (host->windowCommand) host->windowCommand(parts[2]);
    return true;
  }
  if (what == "cl") {
    if (parts.size() != 3) return false;
    if (parts[2] == "view") {
      if (host->openWindow) host->openWindow(WindowId::WhatsNew);
    } else {
      closeBanner();
    }
    lastBannerCheck = -1e9;
    return true;
  }
  if (what == "accept" || what == "decline") {
    if (host->game) host->game->submitIntent(host->game->party.respondInvite(what == "accept"));
    return true;
  }
  if (what == "menu") return menuAction(parts);
  return false;
}

}  // namespace vantrel::ui
