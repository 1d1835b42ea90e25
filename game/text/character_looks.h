// The player characters' bodies of the game's two races, built once on first
// use and never changed, with what the client derives from them: which race,
// sex and body a reference id stands for, the reference code, model and
// portrait paths, the text key of a body's name, the equipment slots of a race
// and its weapon classes with their default attack skill. The character skin
// windows, the bag window, the world flows and the weapon rules read it.
//
// Per-sex records are arrays indexed by sex: 0 for men, 1 for women.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::game {

// The classic custom-body family: the last body of both first-race lists. It
// has no portrait of its own and takes the first race's adventurer model.
inline constexpr std::string_view kCustomBodyName = "classic";
inline constexpr std::string_view kCustomFamilyTag = "classic";

struct WeaponClass {
  std::string code;
  int32_t id = 0;
  int32_t hands = 2;       // 1: one-handed, leaves room for a shield
  int32_t ammunition = 0;  // 1 arrows, 2 bolts, 0 none
  std::string itemType;
  std::string extra;  // empty in every class
};

struct RaceLooks {
  int32_t raceNumber = 0;
  std::string code;        // "CH", "EU"
  std::string editionTag;  // "ORIGINAL-DWEV"
  std::array<std::vector<std::string>, 2> bodyNames;
  std::array<uint32_t, 2> baseRefId{};
  std::array<std::vector<uint32_t>, 2> refIds;         // empty: base + body index
  std::array<std::vector<std::string>, 2> identities;  // per body; empty but for the custom family
  std::string raceName;                                // "china", "europe"
  std::array<std::string, 2> sexFolder;                // "chinaman", ...
  std::array<std::string, 2> portraitPrefix;           // "char_ch_man", ...
  std::vector<WeaponClass> weaponClasses;
  std::vector<int32_t> equipmentSlots;
};

struct LookRequest {
  std::optional<double> race;
  std::string sex;  // "w" for a woman, anything else a man
  std::optional<double> bodyIndex;
  std::string refCode;  // may be empty
};

struct LookResolution {
  int32_t race = 0;
  char sex = 'm';
  int32_t bodyIndex = 0;
  uint32_t refId = 0;
  std::string refCode;
  std::string modelPath;
  std::string portraitPath;
  std::string identity;
  std::string error;
};

struct BodyMatch {
  bool found = false;
  int32_t race = 0;
  char sex = 'm';
  int32_t bodyIndex = 0;
};

class CharacterLooks {
 public:
  // The catalogue, built by the first call (safe from several threads).
  static const CharacterLooks& instance();
  // The second race for 1, the first for any other number.
  const RaceLooks& race(int32_t raceNumber) const;
  // The race, sex and body of a reference id; nothing for an id that is not a
  // whole number or belongs to no body.
  BodyMatch findBody(double refId) const;

 private:
  CharacterLooks();
  std::array<RaceLooks, 2> races_;
};

// Race, sex, body, reference id and code, model and portrait paths of a request.
LookResolution resolveLooks(const LookRequest& request);
// The body a request names: by its reference code when that names one of the
// sex's bodies, else its body index clamped to the list (0 when absent).
int32_t bodyIndexFor(const RaceLooks& race, char sex, const LookRequest& request);
// The text key of a body's name, such as "UIO_NEWCHAR_MAN_ADVENTURER".
std::string bodyTextKey(int32_t raceNumber, char sex, int32_t bodyIndex);
const std::vector<int32_t>& equipmentSlots(int32_t raceNumber);
// The default attack skill of a weapon type ("SKILL_CH_SWORD_BASE_01"), of
// "UNARMED" the punch; empty for a type the race has no class of.
std::string defaultSkillCode(int32_t raceNumber, std::string_view weaponType);
// The race's weapon class of that code (upper-cased first), or null.
const WeaponClass* findWeaponClass(int32_t raceNumber, std::string_view code);
// The first weapon class of either race with that id, or null.
const WeaponClass* findWeaponClassById(double id);

}  // namespace vantrel::game
