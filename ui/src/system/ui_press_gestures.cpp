// Holds and HUD gestures of the touch layout: the per-frame timers of a press
// (page peek, weapon swap and imbue editors, the portrait's Berserk hold, the
// slot configuration, the buff tip, quick-slot and item drags started by
// holding), the HUD's own release rules (peek picks, flicks across the skill
// bar, weapon swap taps), and the press-start closes of the HUD's panels.
// The verbs go out through the `hudButton` hook; the world scene reads them.
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>

#include "game/model/character/weapon_swap.h"
#include "game/state/game_state.h"
#include "rml/context.h"
#include "ui/src/hud/hud_tooltips.h"
#include "ui/src/system/game_feeds.h"
#include "ui/src/system/ui_press_util.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

using namespace pressutil;

namespace {

constexpr double kPeekMs = 220;
constexpr double kWeaponSwapHoldMs = 550;
constexpr double kPortraitHoldMs = 450;
constexpr double kImbueHoldMs = 550;
constexpr double kSlotConfigHoldMs = 550;
constexpr double kBuffHoldMs = 550;
constexpr double kSlotDragHoldMs = 300;
constexpr double kHoldActionMs = 550;
constexpr double kHoldDragMs = 280;  // a `data-drag` source without `data-holdms`
constexpr int kHoldMsDefault = 380;  // a `data-holdms` that cannot be read
constexpr float kHoldRadiusDp = 10;
constexpr float kSlotConfigSlideDp = 12;
constexpr float kFlickDp = 36;
constexpr float kFlickRatio = 1.5f;

// A gesture's word for the scene's HUD button hook.
void toHud(const UiHooks& hooks, const std::string& word) {
  if (hooks.hudButton) hooks.hudButton(word);
}

}  // namespace


void UiSystem::Impl::markPageFlip() {
  hudView.pageSwitched();
  hudRefresh = true;
}

void UiSystem::Impl::updateTouch() {
  if (!press.active || !context) return;
  const float dp = dpRatioForInput();
  const double held = nowMs - press.startTime;
  const float dx = press.x - press.startX, dy = press.y - press.startY;
  const float moved = std::hypot(dx, dy);
  const bool undecided = press.mode == PressMode::Undecided;

  // 1. Page peek.
  if (press.pagePress && !press.peekOpen && undecided && held >= kPeekMs) {
    press.peekOpen = true;
    context->ProcessMouseLeave();
    hudView.openPeek([this](int page, HudSkillSlot* cells, int count) {
      if (hooks.fillSkillSlots) hooks.fillSkillSlots(page, cells, count);
    });
  }
  // 2. Weapon swap hold: the editor for that set.
  if (press.weaponSwapIndex >= 0 && !press.weaponSwapDone && undecided && held >= kWeaponSwapHoldMs) {
    press.weaponSwapDone = true;
    context->ProcessMouseLeave();
    editWeaponSwap(press.weaponSwapIndex);
  }
  // 3. Portrait hold (any mode, any distance).
  if (press.portraitPress && !press.portraitFired && held >= kPortraitHoldMs) {
    press.portraitFired = true;
    context->ProcessMouseLeave();
    if (hooks.haptic) hooks.haptic(10);
    toHud(hooks, "hwan");
  }
  // 4. Imbue hold (any mode, any distance).
  if (press.imbuePress && !press.imbuePickerFired && held >= kImbueHoldMs) {
    press.imbuePickerFired = true;
    context->ProcessMouseLeave();
    toHud(hooks, "imbue-picker");
  }
  // 5. Slot configuration: sideways movement cancels it, vertical does not.
  if (press.slotConfigIndex >= 0 && !press.slotConfigFired && undecided && held >= kSlotConfigHoldMs &&
      std::fabs(dx) <= kSlotConfigSlideDp * dp) {
    press.slotConfigFired = true;
    context->ProcessMouseLeave();
    toHud(hooks, "slot-config:" + std::to_string(press.slotConfigIndex));
  }
  // 6. Buff hold: its tip.
  if (press.buffIndex >= 0 && !press.buffHoldFired && undecided && held >= kBuffHoldMs &&
      moved <= kHoldRadiusDp * dp) {
    press.buffHoldFired = true;
    context->ProcessMouseLeave();
    if (hooks.haptic) hooks.haptic(10);
    showBuffTip(press.buffIndex);
  }
  // 7. A held quick slot becomes a drag.
  if (press.slotIndex >= 0 && !press.slotDragStarted && undecided && !press.holdCancelled &&
      held >= kSlotDragHoldMs)
    beginSlotDrag();
  // 8. Drag sources held in place.
  rml::Element* source = press.dragSource.get();
  if (!press.active || press.mode != PressMode::Undecided || !source) return;
  if (source->HasAttribute("data-dragmove")) {
    if (!press.holdActionFired && held >= kHoldActionMs && moved <= kHoldRadiusDp * dp) {
      press.holdActionFired = true;
      if (hooks.haptic) hooks.haptic(10);
      const std::string value = attributeOf(source, "data-hold");
      context->ProcessMouseLeave();
      if (!value.empty()) actionToOwner(source, value);
    }
    return;
  }
  double holdMs = kHoldDragMs;
  float radiusDp = 8;
  if (const std::string* holdms = source->findAttribute("data-holdms")) {
    if (press.holdCancelled) return;
    const PrefixInt n = parseIntPrefix(*holdms);
    holdMs = n.found ? n.value : kHoldMsDefault;
    radiusDp = 5;
  }
  if (held >= holdMs && moved < 2 * radiusDp * dp) beginDrag();
}

bool UiSystem::Impl::hudRelease(float x, float y, bool cancelled) {
  const float dp = dpRatioForInput();
  const float dx = x - press.startX, dy = y - press.startY;
  // 1. The tracker was moved: keep where it was put.
  if (press.trackerMoving) {
    context->ProcessMouseLeave();
    if (!cancelled) saveUniqueTrackerPlacement();
    return true;
  }
  // 2. The slot configuration opened.
  if (press.slotConfigFired) {
    context->ProcessMouseLeave();
    return true;
  }
  // 3. The page peek: a page header or a slot under the finger.
  if (press.peekOpen) {
    context->ProcessMouseLeave();
    if (cancelled) {
      hudView.cancelPeek();
      return true;
    }
    const HudView::PeekHit hit = hudView.peekRelease(x, y);
    if (hit.tab > 0) {
      markPageFlip();
      toHud(hooks, "page-set:" + std::to_string(hit.tab));
    } else if (hit.cell >= 0) {
      toHud(hooks, "peek-use:" + std::to_string(hit.page) + ":" + std::to_string(hit.cell));
    }
    return true;
  }
  // 4. Spent holds and a held slot that did not become a drag.
  if (press.holdActionFired || press.buffHoldFired || press.slotIndex >= 0) {
    context->ProcessMouseLeave();
    return true;
  }
  // 5. Weapon swap: a pending pick lands there first, else the tap.
  if (press.weaponSwapIndex >= 0) {
    const bool live = !cancelled && !press.weaponSwapDone;
    if (live && dropAt(x, y)) {
      context->ProcessMouseLeave();
      return true;
    }
    context->ProcessMouseLeave();
    if (live) weaponSwapTap(press.weaponSwapIndex);
    return true;
  }
  // 6-7. Imbue and portrait taps.
  if (press.imbuePress) {
    context->ProcessMouseLeave();
    if (!cancelled && !press.imbuePickerFired) toHud(hooks, "imbue");
    return true;
  }
  if (press.portraitPress) {
    context->ProcessMouseLeave();
    if (!cancelled && !press.portraitFired) toHud(hooks, "hwan-hint");
    return true;
  }
  // 8. A flick across the skill bar turns the page.
  if (!cancelled && press.skillPress && std::fabs(dx) >= kFlickDp * dp &&
      std::fabs(dx) >= kFlickRatio * std::fabs(dy)) {
    context->ProcessMouseLeave();
    markPageFlip();
    toHud(hooks, dx < 0 ? "page+" : "page-");
    return true;
  }
  // 9. A pending pick placed where the finger lifted.
  if (!cancelled && dropAt(x, y)) {
    context->ProcessMouseLeave();
    return true;
  }
  return false;
}

void UiSystem::Impl::weaponSwapTap(int n) {
  if (!game || n < 0 || n > 3 || !hud.weaponSwapShown) return;
  const WeaponSwapFeed& feed = weaponSwapFeed();
  const std::string key = feed.characterKey ? feed.characterKey() : std::string();
  const game::WeaponSwapSets sets = game::weaponSwapLoad(settings.current(), key);
  if (sets[size_t(n)].weapon.empty() && sets[size_t(n)].shield.empty())
    editWeaponSwap(n);
  else
    toHud(hooks, "wswap:" + std::to_string(n));
}

void UiSystem::Impl::editWeaponSwap(int n) {
  if (!game || !weaponSwapFeed().setPendingSlot(n)) return;
  openWindow(WindowId::WeaponSwap);
}

void UiSystem::Impl::showBuffTip(int index) {
  if (index < 0 || size_t(index) >= hud.selfBuffs.size()) return;
  const HudBuff& buff = hud.selfBuffs[size_t(index)];
  hudTipSubject = buff.code;
  hudView.openBuffTip(index, buffTooltip(host, buff), nowMs);
}

void UiSystem::Impl::toggleStateTip(int index) {
  if (index < 0 || size_t(index) >= hud.statusEffects.size()) return;
  const HudStatusEffect& state = hud.statusEffects[size_t(index)];
  const std::string key = "~" + state.name;
  if (hudView.tipIndex >= 0 && hudTipSubject == key) {
    hudTipSubject.clear();
    hudView.hideTip();
    return;
  }
  hudTipSubject = key;
  // Buff tips use the cells below 18, state tips the cells from 18.
  hudView.openBuffTip(index + HudView::kBuffCells, stateTooltip(host, state), nowMs);
}

void UiSystem::Impl::pressClosesHudPanels(rml::Element* hover, const rml::Document* document) {
  if (pcLayout || !hudDocument) return;
  // A target's buff tip closes unless the press is on a buff, a state or the tip.
  if (hud.targetShown && hudView.tipIndex >= 0) {
    const std::string action = attributeOf(nearestWithAttribute(hover, "data-action"), "data-action");
    if (action.rfind("buff:", 0) != 0 && action.rfind("state:", 0) != 0 && action != "bufftip" &&
        action != "buffcancel" && action != "pk" && action != "fort") {
      hudTipSubject.clear();
      hudView.hideTip();
    }
  }
  auto insideIds = [hover](std::initializer_list<const char*> ids) {
    for (rml::Element* e = hover; e; e = e->GetParentNode())
      for (const char* id : ids)
        if (e->GetId() == id) return true;
    return false;
  };
  // The target's action list and its more-list close at a press elsewhere.
  if ((hudView.targetMoreOpen || hudView.targetSkillsOpen) &&
      !insideIds({"target", "tactions", "tmorelist", "tskills"})) {
    hudView.targetWord("");
    hudView.plateDirty = true;
  }
  // The minimap menu stays open only for presses on its own group.
  if (hudView.minimapMenuOpen &&
      !(document == hudDocument && insideIds({"mmmenu", "minimap", "status", "channel", "chpanel"})))
    setMinimapMenuOpen(false);
}

}  // namespace vantrel::ui
