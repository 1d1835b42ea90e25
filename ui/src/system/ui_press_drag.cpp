// Drag and drop: the press engine turns a press into a drag of a marked
// element (`data-drag`) or of a held HUD skill slot, follows the finger (the
// ghost, `data-hover` actions, the drop target and the source window's
// verdict) and resolves the drop on release. The desktop router runs its own
// drag and uses the pick payload, its icon and the drop through the desktop
// host; the quick-slot and weapon-swap drop rules live here for both.
#include <string>
#include <string_view>

#include "game/items/inventory_model.h"
#include "game/model/character/weapon_swap.h"
#include "game/state/game_state.h"
#include "rml/context.h"
#include "ui/src/system/game_feeds.h"
#include "ui/src/system/ui_press_util.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

using namespace pressutil;

namespace {

constexpr int kQuickSlots = 51;  // desktop quick slots 0..50
constexpr int kLastGearSlot = 12;

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The HUD skill slot at or above the element: the rest of its action after "skill:".
rml::Element* hudSkillSlotAt(rml::Element* element, const rml::Document* hud) {
  for (rml::Element* e = element; e; e = e->GetParentNode())
    if (hud && e->GetOwnerDocument() == hud && startsWith(attributeOf(e, "data-action"), "skill:")) return e;
  return nullptr;
}

}  // namespace

rml::Element* UiSystem::Impl::elementAt(float x, float y) const {
  if (!context) return nullptr;
  // The ghost follows the finger; it is never what lies under it.
  const rml::Element* ghost =
      overlay && overlay->document ? overlay->document->GetElementById("ghost") : nullptr;
  return context->GetElementAtPoint({x, y}, ghost);
}

void UiSystem::Impl::beginDrag() {
  rml::Element* source = press.dragSource.get();
  if (!source || press.mode == PressMode::Dragging) return;
  press.mode = PressMode::Dragging;
  press.payload = attributeOf(source, "data-drag");
  context->ProcessMouseLeave();
  source->SetClass("dragsrc", true);
  const bool skillLook = source->HasAttribute("data-holdms");
  if (overlay) {
    const int icon = numberAfter(attributeOf(source, "data-icon"), "", -1);
    overlay->beginGhost(icon < 0 ? -1 : icon, press.x, press.y, skillLook);
  }
  if (skillLook && hooks.haptic) hooks.haptic(15);
  for (const auto& window : roster)
    if (window->document && window->isOpen()) window->dragStarted(press.payload);
}

void UiSystem::Impl::beginSlotDrag() {
  if (press.slotIndex < 0 || press.slotDragStarted || press.mode != PressMode::Undecided) return;
  press.slotDragStarted = true;
  press.mode = PressMode::Dragging;
  const int page = std::max(hud.slotPage, 1);
  press.payload =
      "qslot:" + std::to_string(saturatingCast<int>((int64_t(page) - 1) * 10 + press.slotIndex + 1));
  context->ProcessMouseLeave();
  if (overlay && press.slotIndex < int(hud.pageSlots.size()))
    overlay->beginGhost(hud.pageSlots[size_t(press.slotIndex)].icon, press.x, press.y, true);
  if (hooks.haptic) hooks.haptic(15);
}

void UiSystem::Impl::followDrag(float x, float y) {
  if (overlay) overlay->moveGhost(x, y);
  rml::Element* under = elementAt(x, y);
  rml::Element* hover = nearestWithAttribute(under, "data-hover");
  const std::string value = attributeOf(hover, "data-hover");
  const bool changed = value != press.hoverValue;
  if (changed) press.hoverValue = value;
  rml::Element* target = nullptr;
  if (hover) {
    if (changed) actionToOwner(hover, value);
  } else {
    target = nearestWithAttribute(under, "data-drop");
    if (!target) target = hudSkillSlotAt(under, hudDocument);
  }
  setDropTarget(target);
  checkDrop();
}

void UiSystem::Impl::setDropTarget(rml::Element* element) {
  if (element == press.dropTarget.get()) return;
  if (rml::Element* old = press.dropTarget.get()) {
    old->SetClass("drop", false);
    old->SetClass("dropok", false);
    old->SetClass("dropno", false);
  }
  press.dropTarget = element ? element->GetObserverPtr() : rml::ObserverPtr<rml::Element>();
  if (element && element != press.dragSource.get()) element->SetClass("drop", true);
}

void UiSystem::Impl::checkDrop() {
  rml::Element* source = press.dragSource.get();
  if (!overlay || !source || pcLayout) return;
  Window* owner = windowOfDocument(source->GetOwnerDocument());
  if (!owner) return;
  rml::Element* target = press.dropTarget.get();
  const DropVerdict verdict = owner->dropCheck(press.payload, attributeOf(target, "data-drop"));
  if (target && target != source) {
    target->SetClass("dropok", verdict.verdict == 1);
    target->SetClass("dropno", verdict.verdict == 2);
  }
  press.lastDropVerdict = verdict.verdict;
  overlay->setGhostLabel(verdict.text, verdict.verdict >= 1 && verdict.verdict <= 3 ? verdict.verdict : 0);
}

void UiSystem::Impl::releaseDrag(float x, float y, bool cancelled) {
  rml::Element* target = press.dropTarget.get();
  std::string value = attributeOf(target, "data-drop");
  rml::Element* under = elementAt(x, y);
  if (value.empty()) {
    if (rml::Element* slot = hudSkillSlotAt(target ? target : under, hudDocument))
      value = "hud:" + attributeOf(slot, "data-action").substr(6);
  }
  if (value.empty() && startsWith(press.payload, "qslot:") && !nearestWithAttribute(under, "data-hover"))
    value = "discard";  // a quick slot dragged off the bar is emptied
  rml::Element* source = press.dragSource.get();
  const bool flyBack = overlay && source && !pcLayout && !startsWith(press.payload, "qslot:") &&
                       (value.empty() || value == press.payload || press.lastDropVerdict == 3);
  if (!cancelled && !value.empty() && value != press.payload) deliverDrop(press.payload, value);
  if (flyBack) {
    // The source may have gone while the drop was delivered.
    if (rml::Element* still = press.dragSource.get()) {
      const rml::Vector2f at = still->GetAbsoluteOffset(rml::BoxArea::Border);
      const rml::Vector2f size = still->GetBoxSize(rml::BoxArea::Border);
      if (size.x > 0 && size.y > 0) overlay->flyGhostTo(at.x, at.y, size.x, size.y);
    }
  }
  context->ProcessMouseLeave();
}

bool UiSystem::Impl::deliverDrop(const std::string& payload, const std::string& target) {
  if (startsWith(target, "wswap:")) return assignWeaponSwap(payload, numberAfter(target, "wswap:"));
  for (const auto& window : roster)
    if (window->document && window->isOpen() && window->acceptDrop(payload, target)) return true;
  return false;
}

bool UiSystem::Impl::dropAt(float x, float y) {
  rml::Element* under = elementAt(x, y);
  if (pickedQuickSlot >= 0) {
    const std::string source = "pq:" + std::to_string(pickedQuickSlot);
    pickedQuickSlot = -1;
    std::string target;
    for (rml::Element* e = under; e && e != e->GetOwnerDocument(); e = e->GetParentNode())
      if (e->HasAttribute("data-drop")) {
        target = attributeOf(e, "data-drop");
        break;
      }
    if (target != source) dropOnQuickSlot(source, startsWith(target, "pq:") ? target : "discard");
    return true;
  }
  Window* source = nullptr;
  std::string payload;
  for (const auto& window : roster) {
    if (!window->document || !window->isOpen()) continue;
    payload = window->pendingDrag();
    if (!payload.empty()) {
      source = window.get();
      break;
    }
  }
  if (!source) return false;
  std::string target;
  for (rml::Element* e = under; e && e != e->GetOwnerDocument(); e = e->GetParentNode()) {
    if (e->HasAttribute("data-drop")) {
      if (e->GetOwnerDocument() == source->document) return false;  // never onto itself
      target = attributeOf(e, "data-drop");
      break;
    }
    if (e->HasAttribute("data-action")) return false;
  }
  if (target.empty()) return false;
  if (!dropOnQuickSlot(payload, target) && !deliverDrop(payload, target)) return false;
  source->dragDelivered();
  return true;
}

bool UiSystem::Impl::dropOnQuickSlot(const std::string& payload, const std::string& target) {
  if (!pcLayout || !game) return false;
  game::SkillModel& skills = game->skills;
  if (startsWith(payload, "pq:") && target == "discard") {
    const int n = atoiSaturating(std::string_view(payload).substr(3));
    if (n >= 0 && n < kQuickSlots) game->submitIntent(skills.clearSlot(n));
    return true;
  }
  if (!startsWith(target, "pq:")) return false;
  const int m = atoiSaturating(std::string_view(target).substr(3));
  if (m < 0 || m >= kQuickSlots) return true;  // swallowed
  if (startsWith(payload, "pq:")) {
    const int n = atoiSaturating(std::string_view(payload).substr(3));
    if (n >= 0 && n < kQuickSlots && n != m) game->submitIntent(skills.swapSlots(n, m));
    return true;
  }
  if (startsWith(payload, "skill:")) {
    game->submitIntent(skills.setSlotSkill(m, payload.substr(6)));
    return true;
  }
  if (startsWith(payload, "bag:") || startsWith(payload, "gear:")) {
    const bool gear = startsWith(payload, "gear:");
    const int k = atoiSaturating(std::string_view(payload).substr(gear ? 5 : 4));
    const game::ItemStack* item = gear && (k < 0 || k > kLastGearSlot) ? nullptr : game->inventory.atSlot(k);
    if (item) game->submitIntent(skills.setSlotItem(m, item->codeName));
    return true;
  }
  if (startsWith(payload, "act:")) {
    const int a = atoiSaturating(std::string_view(payload).substr(4));
    if (a > 0) game->submitIntent(skills.setSlotAction(m, a));
    return true;
  }
  return false;
}

bool UiSystem::Impl::assignWeaponSwap(const std::string& payload, int n) {
  if (!game || n < 0 || n > 3 || !hud.weaponSwapShown) return false;
  const bool gear = startsWith(payload, "gear:");
  if (!gear && !startsWith(payload, "bag:")) return false;
  const PrefixInt k = parseIntPrefix(std::string_view(payload).substr(gear ? 5 : 4));
  if (!k.found || k.value < 0 || (gear && k.value > kLastGearSlot)) return false;
  const game::ItemStack* item = game->inventory.atSlot(k.value);
  if (!item || item->codeName.empty()) return false;
  const bool weapon = game::isWeaponItem(game->inventory, *item);
  if (!weapon && !game::isShieldItem(game->inventory, *item)) return false;
  game::Settings copy = settings.current();
  const WeaponSwapFeed& feed = weaponSwapFeed();
  const std::string key = feed.characterKey ? feed.characterKey() : std::string();
  game::WeaponSwapSets sets = game::weaponSwapLoad(copy, key);
  (weapon ? sets[size_t(n)].weapon : sets[size_t(n)].shield) = item->codeName;
  game::weaponSwapSave(copy, key, sets);
  if (!(copy == settings.current())) settings.update(copy);
  hudView.plateDirty = true;
  return true;
}

std::string UiSystem::Impl::pickPayload() {
  if (pickedQuickSlot >= 0) {
    if (hudDocument && game && pickedQuickSlot < int(game->skills.slots.size()))
      return "pq:" + std::to_string(pickedQuickSlot);
    pickedQuickSlot = -1;
  }
  for (const auto& window : roster) {
    if (!window->document || !window->isOpen()) continue;
    std::string payload = window->pendingDrag();
    if (!payload.empty()) return payload;
  }
  return {};
}

int UiSystem::Impl::payloadIcon(const std::string& payload) {
  const size_t colon = payload.find(':');
  if (colon == std::string::npos || !game) return -1;
  const std::string_view kind = std::string_view(payload).substr(0, colon);
  if (kind != "bag" && kind != "bagsplit") return -1;
  const PrefixInt slot = parseIntPrefix(std::string_view(payload).substr(colon + 1));
  if (!slot.found) return -1;
  const game::ItemStack* item = game->inventory.atSlot(slot.value);
  if (!item) return -1;
  const std::optional<game::ItemInfo> info = game::itemInfoFor(game->inventory, *item);
  return info ? saturatingCast<int>(double(info->iconIndex)) : -1;
}

bool UiSystem::Impl::drop(const std::string& payload, const std::string& target) {
  return dropOnQuickSlot(payload, target) || deliverDrop(payload, target);
}

}  // namespace vantrel::ui
