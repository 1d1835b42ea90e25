// Small helpers shared by the press engine's parts (routing, drags, holds):
// distances, rounding to the engine's integer mouse points and the attribute
// walks from a pressed element towards its document.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "core/text.h"
#include "rml/dom/element.h"
#include "ui/src/hud/hud_data.h"

namespace vantrel::ui::pressutil {

inline float distance(float ax, float ay, float bx, float by) {
  return std::hypot(ax - bx, ay - by);
}

inline int rounded(float v) {
  return saturatingCast<int>(std::lround(double(v)));
}

// The element itself or its nearest ancestor with the attribute; null when none.
inline rml::Element* nearestWithAttribute(rml::Element* element, const char* name) {
  for (rml::Element* e = element; e; e = e->GetParentNode())
    if (e->HasAttribute(name)) return e;
  return nullptr;
}

// The attribute's value, empty for no element or no attribute.
inline std::string attributeOf(const rml::Element* element, const char* name) {
  const std::string* value = element ? element->findAttribute(name) : nullptr;
  return value ? *value : std::string();
}

// The number after `prefix` when `text` starts with it and a number follows
// (read by the saturating parser); `fallback` otherwise.
inline int numberAfter(std::string_view text, std::string_view prefix, int fallback = -1) {
  if (text.substr(0, prefix.size()) != prefix) return fallback;
  const PrefixInt n = parseIntPrefix(text.substr(prefix.size()));
  return n.found ? n.value : fallback;
}

// "skill:" + n; -1 for anything else.
inline int skillNumber(std::string_view action) {
  return numberAfter(action, "skill:");
}

inline bool slotFilled(const HudSkillSlot& slot) {
  return !slot.label.empty() || slot.icon >= 0 || slot.skillId != 0 || slot.itemRefId != 0;
}

}  // namespace vantrel::ui::pressutil
