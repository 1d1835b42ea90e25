// Fixed tables that exist from process start and that other subsystems read:
// the font fallback groups of the UI's font engine, the character-creation
// equipment tables of the start screens and the patterns of grouped server
// error codes. Built before main and read-only afterwards, except each font
// group's `tried` flag, which the font fallback engine sets. Main thread only.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel_app {

// ---- font fallback groups ----

struct FontFallbackGroup {
  int id;                          // 1 to 6
  const char* name;                // "vantrel-fb-cjk", ...
  std::vector<std::string> files;  // candidate font files, tried in order
  bool tried;                      // set when the group is first tried
  bool colour;                     // passed to the font loader; only emoji
};

// The six groups in id order: CJK, symbols, Arabic, Hebrew, Thai, emoji. Each
// lists the phone and Windows font files first, then the files of Debian's font
// packages (fonts-noto-cjk, fonts-noto-core, fonts-noto-color-emoji,
// fonts-dejavu-core), which are the ones that open on Linux.
std::vector<FontFallbackGroup>& fontFallbackGroups();

// The group with that id, or null.
FontFallbackGroup* fontFallbackGroup(int id);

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
