// Fixed tables that exist from process start and that other subsystems read:
// the character-creation equipment tables of the start screens and the
// patterns of grouped server error codes. Built before main and read-only
// afterwards. Main thread only. (The font fallback groups live with the font
// fallback engine that reads them, in ui/src/integration/.)
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vantrel_app {

// ---- character-creation equipment ----

inline constexpr int kNationEurope = 1;

struct CreationArmour {
  const char* key;
  const char* labelKey;  // UI string key of the label
};

struct CreationWeapon {
  const char* key;
  const char* labelKey;
  int hands;               // 1 or 2
  const char* ammunition;  // item code put in the off-hand slot, or null
};

// "EU" for nation 1 (Europe), "CH" (China) for any other.
const char* nationText(int nation);
std::span<const CreationArmour> creationArmour(int nation);
std::span<const CreationWeapon> creationWeapons(int nation);
// The weapon row of that key for the nation, or null.
const CreationWeapon* creationWeapon(int nation, std::string_view key);

// The item the starting equipment puts in the off-hand slot for a weapon: its
// ammunition, else the nation's shield ("ITEM_EU_SHIELD_01_A_DEF") for a
// one-handed weapon, else nothing (empty; also for an unknown weapon).
std::string creationOffHandItem(int nation, std::string_view weaponKey);

// ---- grouped server error codes ----

enum class ErrorCodeGroup {
  None = -1,
  FortressPositionGrant = 0,  // FORT_POSITION_GRANT_FAIL_01..07
  GuildAlliance = 1,          // guild alliance errors
  GuildCreation = 2,          // guild creation errors
  GuildFailed = 3,            // GUILD_..._FAILED
};

// The first of the four patterns that matches the whole code (case-sensitive).
ErrorCodeGroup errorCodeGroup(const std::string& code);

}  // namespace vantrel_app
