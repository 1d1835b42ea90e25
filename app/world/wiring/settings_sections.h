// The two server-stored settings sections of the world scene as pure
// functions over the client settings: "skillbar" (the quick-slot bar's look,
// its page count, the imbue skill and the four weapon-swap sets of a
// character) and "ui" (the desktop windows' positions). The values come from
// the server, so every member is read by type and range, one at a time.
#pragma once

#include <string>

#include "core/json.h"
#include "game/settings/settings.h"

namespace vantrel_app::sections {

// The six "ext" names in bit order: 1, 2, 4, 8, 16, 32 of `extQuickSlot`.
inline constexpr const char* kExtNames[6] = {"expanded",    "vertical", "doubleLine",
                                             "transparent", "lock",     "fixed"};

// The "skillbar" value: the stored value's other members kept (`stored` may be
// null or of another type); "ext" rewritten on the desktop layout and written
// only when missing in the touch layout.
vantrel::net::Json exportSkillbar(const vantrel::net::Json* stored, const vantrel::game::Settings& settings,
                                  const std::string& characterKey, bool desktopLayout);
// `current` with a received "skillbar" value applied.
vantrel::game::Settings importSkillbar(const vantrel::net::Json& value,
                                       const vantrel::game::Settings& current,
                                       const std::string& characterKey);
// Worth seeding the server: always, except with 4 pages and no imbue skill.
bool skillbarSyncable(const vantrel::game::Settings& settings, const std::string& characterKey);

// The "ui" value: {"windows": {name: {"x", "y"}}, "v": 1}.
vantrel::net::Json exportUi(const vantrel::game::Settings& settings);
// `current` with the window positions of a received "ui" value (an empty
// list when it holds no "windows" object).
vantrel::game::Settings importUi(const vantrel::net::Json& value, const vantrel::game::Settings& current);
bool uiSyncable(const vantrel::game::Settings& settings);

}  // namespace vantrel_app::sections
