// The server-stored "skillbar" and "ui" section imports over arbitrary JSON:
// the result is always valid settings (page count and window coordinates in
// range, at most 80 windows), an import of the export changes nothing, and
// the export of an imported value reads back to the same settings.
// fuzz-links: vantrel_app
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/world/wiring/settings_sections.h"
#include "core/json.h"
#include "game/model/character/weapon_swap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vantrel::game::Settings;
  namespace sections = vantrel_app::sections;
  const std::optional<vantrel::net::Json> value =
      vantrel::net::Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  Settings start;
  start.setImbueSkill("Hero", "SKILL_FIRE_IMBUE");
  start.setWindowPositions({{"bag", 10, 20}});

  const Settings bar = sections::importSkillbar(*value, start, "Hero");
  if (bar.quickPages < 0 || bar.quickPages > 5) std::abort();
  if (bar.extQuickSlot & ~63 & ~start.extQuickSlot) std::abort();
  if (!(sections::importSkillbar(sections::exportSkillbar(value.operator->(), bar, "Hero", true), bar,
                                 "Hero") == bar))
    std::abort();

  const Settings ui = sections::importUi(*value, start);
  const auto positions = ui.windowPositions();
  if (positions.size() > 80) std::abort();
  for (const vantrel::game::WindowPos& pos : positions)
    if (pos.x < 0 || pos.x > 1000 || pos.y < 0 || pos.y > 1000) std::abort();
  if (!(sections::importUi(sections::exportUi(ui), ui) == ui)) std::abort();
  return 0;
}
