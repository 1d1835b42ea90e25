// Keys in the desktop layout. The scene hands every key to `key` first; in a
// fixed order the focused text control, the options window's key capture,
// the GM and PvP menus, the confirmation box, a pending fortress placement,
// the skill dialog and the Escape chain may take it; the rest goes through
// the player's key bindings to the desktop hotkey map with the shortcut host.
#include <string>

#include "core/text.h"
#include "game/settings/key_bindings.h"
#include "game/state/game_state.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

namespace {

bool isEnterOrEscape(const std::string& code) {
  return code == "Enter" || code == "NumpadEnter" || code == "Escape";
}

// The hotkey table of `UiSystem::hotkey`.
struct HotkeyRow {
  const char* code;
  WindowId window;
};
constexpr HotkeyRow kHotkeys[] = {
    {"KeyI", WindowId::Bag},        {"KeyC", WindowId::Character}, {"KeyS", WindowId::Skills},
    {"KeyA", WindowId::Action},     {"KeyP", WindowId::Party},     {"KeyQ", WindowId::Quests},
    {"KeyT", WindowId::AutoPotion}, {"KeyY", WindowId::Alchemy},   {"KeyH", WindowId::Help},
    {"KeyE", WindowId::PartyFind},  {"KeyM", WindowId::WorldMap},  {"KeyB", WindowId::Bot},
    {"F10", WindowId::Mall},
};

}  // namespace

// Enter and Escape for the skill dialog while it asks to raise a mastery
// (kind 1) or a skill (kind 4).
bool skillDialogKey(Window* skillDialog, WindowHost& host, const std::string& code, bool act) {
  if (!skillDialog || !skillDialog->isOpen()) return false;
  if (host.skillDialogRequestKind != 1 && host.skillDialogRequestKind != 4) return false;
  if (act) skillDialog->action(code == "Escape" ? "close" : "pcsd:confirm", nullptr);
  return true;
}

void UiSystem::Impl::answerFrontConfirm(const std::string& code) {
  Window* box = findWindow(WindowId::Confirm);
  if (!box || host.confirmQueue.empty()) return;
  const uint8_t kind = host.confirmQueue.front().kind;
  box->action(code == "Escape" ? "cf:no:0" : kind == 0 ? "cf:yes:0" : "cf:ok:0", nullptr);
}

bool UiSystem::key(const std::string& code, bool down, bool repeat, uint8_t mods, const char context[3]) {
  Impl& m = *impl_;
  if (down && !repeat) ++m.inputCount;
  if (!m.pcInputRouter || !m.context) return false;
  if (m.pcInputRouter->keyForFocusedInput(code, down, mods)) return true;
  if (Window* options = m.findWindow(WindowId::Options); options && options->isOpen())
    if (options->handleKey(code, down)) return true;
  if (down) {
    const bool escape = code == "Escape";
    // 5. The desktop HUD's GM player and PvP menus.
    if (escape && m.pcHud && m.pcHud->gmMenuTarget != 0) {
      if (!repeat) {
        m.pcHud->gmMenuTarget = 0;
        m.pcHud->gmMenuName.clear();
      }
      return true;
    }
    if (escape && m.pcHud && m.pcHud->pvpMenuOpen) {
      if (!repeat) m.pcHud->pvpMenuOpen = false;
      return true;
    }
    // 6. The confirmation in front.
    Window* box = m.findWindow(WindowId::Confirm);
    if (isEnterOrEscape(code) && box && box->isOpen() && !m.host.confirmQueue.empty()) {
      if (!repeat) m.answerFrontConfirm(code);
      return true;
    }
    // 7. A fortress item waiting for its place.
    if (escape && m.game && m.game->pendingPlacement.slot >= 0) {
      if (!repeat) m.game->pendingPlacement.clear();
      return true;
    }
    // 8. The skill dialog.
    if (isEnterOrEscape(code) && skillDialogKey(m.findWindow(WindowId::SkillDialog), m.host, code, !repeat))
      return true;
    // 9. The Escape chain: one thing closes per press.
    if (escape && context && context[0]) {
      if (repeat) return true;
      if (m.uiHidden)
        m.hideRequest = -1;
      else if (m.findWindow(WindowId::Chat) && m.findWindow(WindowId::Chat)->isOpen())
        m.closeWindow(WindowId::Chat);
      else if (overlayMenuOpen())
        showMenu(false);
      else if (!m.closeTopmostWindow())
        m.openWindow(WindowId::System);
      return true;
    }
  }
  // 10. The key bindings, then the desktop hotkey map.
  const std::string mapped = game::translateBoundKey(code, m.settings.current().keyBindings);
  if (mapped.empty()) return false;
  const DesktopKit* kit = desktopKit();
  if (!kit) return false;
  pc::ShortcutHost shortcuts = m.shortcutHost();
  static const char kNoContext[3] = {0, 0, 0};
  return kit->pcHotkeyAction(shortcuts, mapped, down, repeat, mods, context ? context : kNoContext);
}

bool UiSystem::namedKey(const std::string& code) {
  Impl& m = *impl_;
  if (!m.pcLayout || !m.context || !isEnterOrEscape(code)) return false;
  Window* box = m.findWindow(WindowId::Confirm);
  if (box && box->isOpen() && !m.host.confirmQueue.empty()) {
    const uint8_t kind = m.host.confirmQueue.front().kind;
    // The text and quantity boxes keep Enter and Escape for their own field.
    if (kind == 2 || kind == 3) return false;
    uiLog("message box: %s answers it (the text field keeps its text)", code.c_str());
    m.answerFrontConfirm(code);
    return true;
  }
  return skillDialogKey(m.findWindow(WindowId::SkillDialog), m.host, code, true);
}

bool UiSystem::hotkey(const std::string& code) {
  Impl& m = *impl_;
  if (!m.attached) return false;
  const HotkeyRow* row = nullptr;
  for (const HotkeyRow& r : kHotkeys)
    if (code == r.code) row = &r;
  if (!row && code != "KeyU" && code != "KeyW" && code != "KeyN") return false;
  if (code != "KeyH") {
    for (WindowId id : {WindowId::System, WindowId::Options, WindowId::Help, WindowId::HelpRequest}) {
      Window* window = m.findWindow(id);
      if (window && window->isOpen()) return true;
    }
  }
  if (row) {
    m.toggleWindow(row->window);
    return true;
  }
  if (code == "KeyW" || code == "KeyN") {
    if (m.overlay) m.overlay->action(code == "KeyW" ? "ov:menu:companion" : "ov:menu:sit", nullptr);
    return true;
  }
  m.toggleSocial();
  return true;
}

void UiSystem::Impl::toggleSocial() {
  bool closed = false;
  for (WindowId id : {WindowId::Guild, WindowId::GuildWar, WindowId::Community}) {
    Window* window = findWindow(id);
    if (!window || !window->isOpen()) continue;
    closeWindow(id);
    closed = true;
  }
  if (closed) return;
  const int section = host.communityTab;
  openWindow(section == 0                   ? WindowId::Guild
             : section == 1 || section == 2 ? WindowId::GuildWar
                                            : WindowId::Community);
}

bool UiSystem::Impl::shortcutCommand(const std::string& command) {
  if (command.starts_with("slot:")) {
    if (pcHud)
      pcHud->pressedQuickSlot = saturatingCast<int32_t>(double(atoiSaturating(command.substr(5))) - 1);
  } else if (command == "slot-up" || command.starts_with("page:")) {
    if (pcHud) pcHud->pressedQuickSlot = -1;
  }
  return hooks.pcCommand && hooks.pcCommand(command);
}

pc::ShortcutHost UiSystem::Impl::shortcutHost() {
  pc::ShortcutHost s;
  s.isOpen = [this](WindowId id) {
    Window* window = findWindow(id);
    return window && window->isOpen();
  };
  s.toggle = [this](WindowId id) { toggleWindow(id); };
  s.open = [this](WindowId id) { openWindow(id); };
  s.close = [this](WindowId id) { closeWindow(id); };
  s.toggleSocial = [this] { toggleSocial(); };
  s.companion = [this](int kind) {
    Window* window = findWindow(WindowId::Companion);
    if (kind < 0) {
      if (window && window->isOpen())
        closeWindow(WindowId::Companion);
      else
        openWindow(WindowId::Companion);
      return;
    }
    const game::CompanionInfo* companion = game ? game->companions.byKind(kind) : nullptr;
    if (companion && companion->active) host.selectedCompanionKind = kind;
    openWindow(WindowId::Companion);
  };
  s.nextCompanion = [this] { host.nextActiveCompanionKind(); };
  s.toggleDropNames = [this] {
    game::Settings copy = settings.current();
    copy.showDropNames = !copy.showDropNames;
    settings.update(copy);
  };
  s.toggleScreensMode = [this] { hideRequest = uiHidden ? -1 : 1; };
  s.replyWhisper = [this] {
    if (!attached || !game || game->chat.replyTarget.empty()) return false;
    game->chat.pendingWhisperTarget = game->chat.replyTarget;
    openWindow(WindowId::Chat);
    return true;
  };
  s.openChat = [this] { openWindow(WindowId::Chat); };
  s.command = [this](const std::string& command) { return shortcutCommand(command); };
  s.gmAllowed = [this] { return hooks.gmLevel && hooks.gmLevel() > 0; };
  return s;
}

}  // namespace vantrel::ui
