// The desktop kit's host slots that belong to no press or drop rule: the
// drag notifications to the windows, the drag ghost, the HUD skill keys, the
// tooltips of desktop markup and the click verbs.
#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"
#include "game/items/inventory_model.h"
#include "game/state/game_state.h"
#include "ui/src/framework/rml_utils.h"
#include "ui/src/hud/item_tooltip.h"
#include "ui/src/hud/skill_tooltip.h"
#include "ui/src/system/ui_system_impl.h"

namespace vantrel::ui {

namespace {

constexpr int kGearSlots = 13;  // equipment slots 0..12

std::string plainTip(const std::string& text) {
  return "<div class=\"w-tipb\">" + rmlSafeText(text) + "</div>";
}

}  // namespace

void UiSystem::Impl::clearDrag() {
  pickedQuickSlot = -1;
  for (const auto& window : roster)
    if (window->document && window->isOpen() && !window->pendingDrag().empty()) window->dragDelivered();
}

void UiSystem::Impl::dragStarted(const std::string& payload) {
  for (const auto& window : roster)
    if (window->document && window->isOpen()) window->dragStarted(payload);
}

void UiSystem::Impl::dragStopped() {
  for (const auto& window : roster)
    if (window->document && window->isOpen()) window->dragStopped();
}

void UiSystem::Impl::showGhost(int icon, float x, float y) {
  if (overlay) overlay->beginGhost(icon, x, y, false);
}

void UiSystem::Impl::moveGhost(float x, float y) {
  if (overlay && overlay->ghostActive) overlay->moveGhost(x, y);
}

void UiSystem::Impl::hideGhost() {
  if (overlay && overlay->ghostActive) overlay->hideGhost();
}

void UiSystem::Impl::hideGhostUnlessDragging() {
  if (press.active && press.mode == PressMode::Dragging) return;
  hideGhost();
}

std::string UiSystem::Impl::hudSkillKey(rml::Element* element) {
  for (rml::Element* e = element; e; e = e->GetParentNode()) {
    const std::string* verb = e->findAttribute("data-action");
    if (!verb || !verb->starts_with("skill:")) continue;
    if (isHudDocument(e->GetOwnerDocument())) return "hud:" + verb->substr(6);
  }
  return {};
}

std::string UiSystem::Impl::tooltipRml(rml::Element* element) {
  if (!element) return {};
  if (const std::string* tip = element->findAttribute("data-tip")) return *tip;
  const rml::Document* document = element->GetOwnerDocument();
  Window* owner = windowOfDocument(document);
  if (const std::string* pctip = element->findAttribute("data-pctip")) {
    if (isHudDocument(document)) return pcHud ? pcHud->tooltipFor(element, host, hud) : std::string();
    if (pctip->starts_with("text:")) return plainTip(pctip->substr(5));
    if (pctip->starts_with("skill:") && game && game->catalog) {
      const PrefixInt id = parseIntPrefix(std::string_view(*pctip).substr(6));
      if (id.found && id.value >= 0) {
        if (std::optional<game::SkillEntry> skill = game->catalog->entry28ById(uint32_t(id.value)))
          return skillTooltip(host, *skill, 0);
      }
    }
    return owner ? owner->tooltipRml(*pctip) : std::string();
  }
  if (!attached || !game) return {};
  const std::string* drag = element->findAttribute("data-drag");
  if (!drag) return {};
  const size_t colon = drag->find(':');
  if (colon == std::string::npos) return {};
  const std::string_view kind = std::string_view(*drag).substr(0, colon);
  if (kind != "bag" && kind != "gear" && kind != "av")
    return owner ? owner->tooltipRml(*drag) : std::string();
  const PrefixInt slot = parseIntPrefix(std::string_view(*drag).substr(colon + 1));
  if (!slot.found || slot.value < 0) return {};
  if (kind == "gear" && slot.value >= kGearSlots) return {};
  const game::ItemStack* stack =
      kind == "av" ? game->inventory.avatarAt(slot.value) : game->inventory.atSlot(slot.value);
  if (!stack) return {};
  if (std::optional<game::ItemInfo> info = game::itemInfoFor(game->inventory, *stack)) {
    ItemTipOptions options;
    options.priceLabelKey = "shop.price";
    options.quantity = stack->quantity;
    return itemTooltip(host, *info, stack, options);
  }
  return plainTip(stack->codeName);
}

bool UiSystem::Impl::action(rml::Element* element, const std::string& verb) {
  if (!element) return false;
  const rml::Document* document = element->GetOwnerDocument();
  if (isHudDocument(document)) {
    if (!hudVerb(verb) && hooks.hudButton) hooks.hudButton(verb);
    return true;
  }
  Window* owner = windowOfDocument(document);
  return owner && owner->action(verb, element);
}

}  // namespace vantrel::ui
