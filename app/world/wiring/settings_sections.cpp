#include "app/world/wiring/settings_sections.h"

#include <cmath>

#include "core/text.h"
#include "game/model/character/weapon_swap.h"

namespace vantrel_app::sections {

using vantrel::game::Settings;
using vantrel::net::Json;

namespace {

Json textOrNull(const std::string& text) {
  return text.empty() ? Json(nullptr) : Json(text);
}

std::string textOf(const Json* value) {
  return value != nullptr && value->type == Json::Type::String ? value->stringValue : std::string();
}

bool isObject(const Json* value) {
  return value != nullptr && value->type == Json::Type::Object;
}

}  // namespace

Json exportSkillbar(const Json* stored, const Settings& settings, const std::string& characterKey,
                    bool desktopLayout) {
  Json value = isObject(stored) ? *stored : Json::object();
  if (desktopLayout || !value.contains("ext")) {
    Json ext = Json::object();
    for (int bit = 0; bit < 6; ++bit)
      ext.set(kExtNames[bit], Json((settings.extQuickSlot & (1 << bit)) != 0));
    value.set("ext", std::move(ext));
  }
  value.set("quickPages", Json(settings.quickPages));
  value.set("imbue", textOrNull(settings.imbueSkillFor(characterKey)));
  Json swaps = Json::array();
  for (const vantrel::game::WeaponSwapEntry& entry : vantrel::game::weaponSwapLoad(settings, characterKey)) {
    Json set = Json::object();
    set.set("weapon", textOrNull(entry.weapon));
    set.set("shield", textOrNull(entry.shield));
    swaps.arrayValue.push_back(std::move(set));
  }
  value.set("weaponSwap", std::move(swaps));
  return value;
}

Settings importSkillbar(const Json& value, const Settings& current, const std::string& characterKey) {
  Settings copy = current;
  if (value.type != Json::Type::Object) return copy;
  if (const Json* pages = value.find("quickPages"); pages != nullptr && pages->isNumber()) {
    const double n = pages->asDouble();
    if (n >= 0.0 && n <= 5.0) copy.quickPages = vantrel::saturatingCast<int>(n);
  }
  if (const Json* imbue = value.find("imbue"); imbue != nullptr) {
    if (imbue->type == Json::Type::String)
      copy.setImbueSkill(characterKey, imbue->stringValue);
    else if (imbue->type == Json::Type::Null)
      copy.setImbueSkill(characterKey, "");
  }
  if (const Json* swaps = value.find("weaponSwap"); swaps != nullptr && swaps->type == Json::Type::Array) {
    vantrel::game::WeaponSwapSets sets{};
    for (size_t i = 0; i < sets.size() && i < swaps->arrayValue.size(); ++i) {
      const Json& element = swaps->arrayValue[i];
      if (element.type != Json::Type::Object) continue;
      sets[i].weapon = textOf(element.find("weapon"));
      sets[i].shield = textOf(element.find("shield"));
    }
    // Stored only when they differ, so an unchanged value leaves the text as it is.
    const vantrel::game::WeaponSwapSets before = vantrel::game::weaponSwapLoad(copy, characterKey);
    bool same = true;
    for (size_t i = 0; i < sets.size(); ++i)
      same = same && sets[i].weapon == before[i].weapon && sets[i].shield == before[i].shield;
    if (!same) vantrel::game::weaponSwapSave(copy, characterKey, sets);
  }
  if (const Json* ext = value.find("ext"); isObject(ext)) {
    for (int bit = 0; bit < 6; ++bit) {
      const Json* flag = ext->find(kExtNames[bit]);
      if (flag == nullptr || flag->type != Json::Type::Bool) continue;
      if (flag->boolValue)
        copy.extQuickSlot |= 1 << bit;
      else
        copy.extQuickSlot &= ~(1 << bit);
    }
  }
  return copy;
}

bool skillbarSyncable(const Settings& settings, const std::string& characterKey) {
  return settings.quickPages != 4 || !settings.imbueSkillFor(characterKey).empty();
}

Json exportUi(const Settings& settings) {
  Json windows = Json::object();
  for (const vantrel::game::WindowPos& pos : settings.windowPositions()) {
    Json at = Json::object();
    at.set("x", Json(pos.x));
    at.set("y", Json(pos.y));
    windows.set(pos.name, std::move(at));
  }
  Json value = Json::object();
  value.set("windows", std::move(windows));
  value.set("v", Json(1));
  return value;
}

Settings importUi(const Json& value, const Settings& current) {
  Settings copy = current;
  std::vector<vantrel::game::WindowPos> list;
  const Json* windows = value.type == Json::Type::Object ? value.find("windows") : nullptr;
  if (isObject(windows)) {
    for (const auto& [name, at] : windows->objectValue) {
      const Json* x = at.type == Json::Type::Object ? at.find("x") : nullptr;
      const Json* y = at.type == Json::Type::Object ? at.find("y") : nullptr;
      if (x == nullptr || y == nullptr || !x->isNumber() || !y->isNumber()) continue;
      // Saturating first: a coordinate of 1e300 becomes the int limit, which
      // the settings then clamp into 0..1000.
      list.push_back(
          {name, vantrel::saturatingCast<int>(x->asDouble()), vantrel::saturatingCast<int>(y->asDouble())});
    }
  }
  copy.setWindowPositions(list);
  return copy;
}

bool uiSyncable(const Settings& settings) {
  return !settings.windowPositions().empty();
}

}  // namespace vantrel_app::sections
