// The desktop HUD's own click verbs: quick-slot use and pick, page turning,
// the main menu buttons, the channel list, the GM tools, the PvP menu, the
// companion bar, the unique tracker, the minimap zoom, the info panels and
// buff cancelling. Verbs it does not know go back to the caller.
#include <string>
#include <string_view>

#include "core/text.h"
#include "game/intents/builders.h"
#include "game/state/game_state.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

namespace {

// The number behind a prefix, read by the saturating prefix parser.
int numberAfter(const std::string& verb, size_t prefixLength) {
  return atoiSaturating(std::string_view(verb).substr(prefixLength));
}

bool isItemBuff(const std::string& key) {
  return key.starts_with("SKILL_ETC_") || key.find("_MALL_") != std::string::npos;
}

}  // namespace

bool UiSystem::Impl::hudVerb(const std::string& verb) {
  auto toHud = [this](const std::string& word) {
    if (hooks.hudButton) hooks.hudButton(word);
  };
  const bool live = attached && game;
  if (verb.starts_with("pq:use:")) {
    toHud("quick:" + verb.substr(7));
    return true;
  }
  if (verb.starts_with("pq:pick:")) {
    const int n = numberAfter(verb, 8);
    if (live && n >= 0 && n < int(game->skills.slots.size()) && !game->skills.slots[size_t(n)].empty()) {
      if (pickPayload().empty()) pickedQuickSlot = n;
    } else {
      toHud("quick:" + verb.substr(8));
    }
    return true;
  }
  if (verb == "pc-pagewheel:up" || verb == "pc-pagewheel:down") {
    toHud(verb == "pc-pagewheel:up" ? "page-" : "page+");
    return true;
  }
  if (verb == "pc-page+" || verb == "pc-page-") {
    toHud(verb == "pc-page+" ? "page+" : "page-");
    return true;
  }
  if (verb == "pc-menu") {
    if (!live) return true;
    bool closed = false;
    for (WindowId id : {WindowId::Bag, WindowId::Character, WindowId::Skills, WindowId::Party,
                        WindowId::Action, WindowId::Quests}) {
      Window* window = findWindow(id);
      if (!window || !window->isOpen()) continue;
      closeWindow(id);
      closed = true;
    }
    if (!closed) openWindow(WindowId::Bag);
    return true;
  }
  if (verb == "pc-community") {
    if (live) toggleSocial();
    return true;
  }
  if (verb == "pc-option" || verb == "pc-mall") {
    if (live) toggleWindow(verb == "pc-option" ? WindowId::System : WindowId::Mall);
    return true;
  }
  int bits = 0;
  if (pcHud && pcHud->extQuickSlotAction(verb, bits)) {
    if (bits != settings.current().extQuickSlot) {
      game::Settings copy = settings.current();
      copy.extQuickSlot = bits;
      settings.update(copy);
    }
    return true;
  }
  if (verb.starts_with("pc-qp:")) {
    const int n = numberAfter(verb, 6);
    if (hooks.selectTarget && n >= 0) hooks.selectTarget(uint32_t(n));
    return true;
  }
  if (verb == "pc-chn") {
    setChannelListOpen(!channelListOpen);
    return true;
  }
  if (verb.starts_with("chn:pick:")) {
    // FIXME: the channel list's own switch question (pickChannel) takes this
    // over; until then the scene's HUD hook gets the pick.
    toHud(verb);
    return true;
  }
  if (verb == "pc-bot") {
    if (live) toggleWindow(WindowId::Bot);
    return true;
  }
  const bool gm = hooks.gmLevel && hooks.gmLevel() >= 1;
  if (verb == "pc-gm") {
    if (gm) toggleWindow(WindowId::GmConsole);
    return true;
  }
  if (verb == "pc-gmm:ban" || verb == "pc-gmm:prison") {
    std::string name;
    if (pcHud) {
      name = pcHud->gmMenuName;
      pcHud->gmMenuName.clear();
      pcHud->gmMenuTarget = 0;
    }
    if (!name.empty() && gm) {
      gmTarget = name;
      gmAction = verb == "pc-gmm:ban" ? "ban" : "prison";
      ++gmRequestSerial;
      openWindow(WindowId::GmConsole);
    }
    return true;
  }
  if (verb == "pc-pvp") {
    if (pcHud) pcHud->pvpMenuOpen = !pcHud->pvpMenuOpen;
    return true;
  }
  if (verb.starts_with("pc-pvp:team:")) {
    if (!live || !settings.current().allowPvp) return true;
    const int n = numberAfter(verb, 12);
    const game::FreePvpModel& pvp = game->freePvp;
    if (pvp.status == "pending" || n != saturatingCast<int>(pvp.currentTeam)) {
      game->submitIntent(game::intents::freePvp(n));
      if (pcHud) pcHud->pvpMenuOpen = false;
    }
    return true;
  }
  if (verb == "pc-pvp:pk") {
    game::Settings copy = settings.current();
    copy.setPkProtectionOff(hud.playerName, !copy.pkProtectionOn(hud.playerName));
    settings.update(copy);
    return true;
  }
  if (verb.starts_with("pc-cos:")) {
    companionCommand(verb.substr(7));
    return true;
  }
  if (verb == "pc-ut:min") {
    game::Settings copy = settings.current();
    copy.uniqueCollapsed = !copy.uniqueCollapsed;
    settings.update(copy);
    return true;
  }
  if (verb == "pc-ut:close") {
    if (pcHud) pcHud->uniqueTrackerClosed = true;
    return true;
  }
  if (verb == "mm-zoom-in" || verb == "mm-zoom-out") {
    if (pcHud) pcHud->zoomMinimap(verb == "mm-zoom-in" ? 2.0f : 0.5f);
    return true;
  }
  if (verb == "pc-qinfo" || verb == "pc-cinfo") {
    if (pcHud) {
      bool& panel = verb == "pc-qinfo" ? pcHud->questInfoOpen : pcHud->characterInfoOpen;
      panel = !panel;
    }
    return true;
  }
  if (verb.starts_with("pc-buffcancel:")) {
    const int n = numberAfter(verb, 14);
    if (n < 0 || n >= int(hud.selfBuffs.size()) || !game) return true;
    const HudBuff& buff = hud.selfBuffs[size_t(n)];
    const std::string key = buff.code;
    // Status effects and time services are not the player's to cancel.
    if (key.empty() || buff.isStatus || key.starts_with("TIME_SERVICE:")) return true;
    game::GameState* state = game;
    auto cancel = [state, key] { state->submitIntent(game::intents::cancelBuff(key)); };
    if (isItemBuff(key) && host.askConfirm) {
      host.askConfirm(host.uiText("UIIT_MSG_QUESTION_VESKMALL_ITEM_USE_CANCLE_1",
                                  "Will you cancel the use of the selected item?"),
                      [this, cancel](bool yes) {
                        if (yes && game) cancel();
                      });
    } else {
      cancel();
    }
    return true;
  }
  return false;
}

void UiSystem::Impl::companionCommand(const std::string& command) {
  if (!attached || !game) return;
  if (command == "cmdtoggle") {
    if (pcHud) pcHud->companionBarOpen = !pcHud->companionBarOpen;
    return;
  }
  const size_t colon = command.find(':');
  if (colon == std::string::npos) return;
  const std::string word = command.substr(0, colon);
  const PrefixInt kind = parseIntPrefix(std::string_view(command).substr(colon + 1));
  if (!kind.found || kind.value < 0) return;
  const game::CompanionInfo* companion = game->companions.byKind(kind.value);
  if (!companion) return;
  const int previous = host.selectedCompanionKind;
  host.selectedCompanionKind = kind.value;
  const uint32_t entity = companion->cosId;
  if (word == "sel") {
    if (entity != 0 && hooks.selectTarget) hooks.selectTarget(entity);
  } else if (word == "info") {
    host.companionTab = 0;
    openWindow(WindowId::Companion);
  } else if (word == "win") {
    if (entity != 0 && hooks.selectTarget) hooks.selectTarget(entity);
    Window* window = findWindow(WindowId::Companion);
    if (window && window->isOpen() && previous == kind.value) {
      closeWindow(WindowId::Companion);
    } else {
      if (kind.value == 0 || kind.value == 2) host.companionTab = 1;
      openWindow(WindowId::Companion);
    }
  } else if (hooks.pcCommand) {
    // The selected companion's orders ("attack" and the others) go to the
    // scene's shortcut commands, which carry them out for the selected kind.
    hooks.pcCommand("cos:" + word);
  }
}

}  // namespace vantrel::ui
