// The HUD frame update's action slots: the page number, the slot names shown
// after a page switch, the weapon-swap slots, the imbue slot and the ten
// skill slots.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "rml/core.h"
#include "rml/interfaces.h"
#include "ui/src/hud/hud_view.h"

namespace vantrel::ui {
namespace {

// A slot name of more than 8 code points: its first 7 and "…".
std::string shortSlotName(const std::string& name) {
  size_t points = 0, cut = std::string::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    if ((uint8_t(name[i]) & 0xC0) == 0x80) continue;
    if (points == 7) cut = i;
    ++points;
  }
  if (points <= 8) return name;
  return name.substr(0, cut) + "\u2026";
}

float clamped01(float value) {
  return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

std::string HudView::pulseOpacity() const {
  rml::SystemInterface* system = rml::GetSystemInterface();
  const double t = system ? system->GetElapsedTime() : 0;
  return formatValue(0.25 + 0.75 * 0.5 * (1 - std::cos(2 * std::numbers::pi * t)), 2);
}

void HudView::updateSlots(const HudData& data) {
  const int page = std::max(data.slotPage, 1);
  setRml(element("page-num"), std::to_string(page));
  currentPage = page;
  pageCount = std::max(data.slotPageCount, 1);

  const int slotEntries = std::clamp(data.slotsPerPage, 0, kSlots);
  static const HudSkillSlot kEmptySlot{};
  const auto entry = [&](int i) -> const HudSkillSlot& {
    return i < slotEntries ? data.pageSlots[size_t(i)] : kEmptySlot;
  };

  if (slotNamesPending && !(data.slotPage == slotNamesFromPage && pageCount > 1)) {
    slotNamesPending = false;
    bool any = false;
    for (int j = 0; j < kSlots && size_t(j) < slotNames.size(); ++j) {
      const std::string name = shortSlotName(entry(j).name);
      rml::Element* holder = slotNames[size_t(j)];
      if (holder) setRml(holder->GetFirstChild(), name);
      setShown(holder, !name.empty());
      any = any || !name.empty();
    }
    slotNamesHideAt = any ? 1 : 0;
  }

  for (int w = 0; w < 4; ++w) {
    rml::Element* const* parts = &swapElements[size_t(w * 5)];
    setShown(parts[0], data.weaponSwapShown);
    if (!data.weaponSwapShown || !parts[0]) continue;
    const HudWeaponSet& set = data.weaponSwap[size_t(w)];
    setAttr(parts[1], "iid", std::to_string(set.weaponIcon));
    setShown(parts[3], set.shieldIcon != -1);
    setAttr(parts[4], "iid", std::to_string(set.shieldIcon));
    setShown(parts[2], !set.used);
    if (parts[0]->IsClassSet("empty") != !set.used) parts[0]->SetClass("empty", !set.used);
    if (parts[0]->IsClassSet("on") != set.current) parts[0]->SetClass("on", set.current);
  }

  const bool imbued = data.imbueSlotShown;
  const HudSkillSlot& imbue = data.imbueSlot;
  setAttr(swapElements[21], "iid", imbued ? std::to_string(imbue.icon) : std::string("-1"));
  setShown(swapElements[27], !imbued);
  setShown(swapElements[22], !imbued || imbue.icon == -1);
  setRml(swapElements[22], imbued ? imbue.label : std::string("+"));
  setStyle(swapElements[20], "opacity", imbued ? "1" : "0.7");
  setAttr(swapElements[23], "frac", formatValue(imbued ? clamped01(imbue.cooldown) : 0.0f, 3));
  setRml(swapElements[25], imbued ? formatCooldown(imbue.cooldownLeft) : std::string());
  setShown(swapElements[24], imbued && imbue.cooldownLeft > 0);
  setShown(swapElements[29], imbued && imbue.expiring);
  if (imbued && imbue.expiring) setStyle(swapElements[29], "opacity", pulseOpacity());

  for (int i = 0; i < kSlots && size_t(i) < slots.size(); ++i) {
    const HudSkillSlot& e = entry(i);
    const SlotElements& slot = slots[size_t(i)];
    const bool empty = !e.occupied && e.icon == -1 && e.skin.empty() && e.name.empty() && e.itemRefId == 0;
    const bool cooling = e.cooldownLeft > 0;
    setAttr(slot.icon, "iid", std::to_string(e.icon));
    if (!e.skin.empty()) setAttr(slot.skin, "src", e.skin);
    setShown(slot.skin, !e.skin.empty());
    setAttr(slot.icon, "gray", !e.enabled ? "100" : cooling ? "65" : "0");
    setAttr(slot.icon, "bright", !e.enabled ? "55" : cooling ? "85" : "100");
    setShown(slot.ring, empty);
    setShown(slot.label, e.icon == -1 && e.skin.empty());
    setRml(slot.label, !e.name.empty() ? e.name : empty ? std::string("+") : std::string("?"));
    setAttr(slot.sweep, "frac", formatValue(clamped01(e.cooldown), 3));
    setRml(slot.cooldown, formatCooldown(e.cooldownLeft));
    setShown(slot.veil, cooling);
    setShown(slot.wrong, e.lacksMp);
    setShown(slot.rare, e.itemClassFlag);
    if (e.itemClassFlag) setAttr(slot.rare, "seed", std::to_string(e.itemRefId));
    setShown(slot.pulse, e.expiring);
    if (e.expiring) setStyle(slot.pulse, "opacity", pulseOpacity());
    setShown(slot.badge, e.count >= 1);
    setRml(slot.badge, e.count >= 1 ? std::to_string(e.count) : std::string());
    setStyle(slot.slot, "opacity", empty ? "0.6" : e.enabled ? "1" : "0.7");
  }
}

}  // namespace vantrel::ui
