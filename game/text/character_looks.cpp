#include "game/text/character_looks.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"

namespace vantrel::game {

namespace {

constexpr int kMen = 0;
constexpr int kWomen = 1;

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return out;
}

int sexIndex(char sex) {
  return sex == 'w' ? kWomen : kMen;
}

std::string customIdentity(int sex) {
  return std::string(kCustomFamilyTag) + (sex == kWomen ? ":player-female-base" : ":player-male-base");
}

RaceLooks firstRace() {
  RaceLooks r;
  r.raceNumber = 0;
  r.code = "CH";
  r.editionTag = "ORIGINAL-DWEV";
  r.bodyNames[kMen] = {
      "adventurer", "bogy",      "fighter", "merchant", "monk",   "monkey",  "necromancer",
      "nobleboy",   "performer", "priest",  "scholar",  "tattoo", "warrior", std::string(kCustomBodyName)};
  r.bodyNames[kWomen] = {"adventurer",   "assassin",
                         "bogy",         "fighter",
                         "fox",          "kangsi",
                         "kisaeng",      "merchant",
                         "necromencerb", "necromencerw",
                         "noblegirl",    "scholar",
                         "warrior",      std::string(kCustomBodyName)};
  r.baseRefId = {1907, 1920};
  for (int sex : {kMen, kWomen}) {
    for (uint32_t i = 0; i < 13; ++i) r.refIds[sex].push_back(r.baseRefId[sex] + i);
    r.refIds[sex].push_back(sex == kMen ? 1102000 : 1102001);
    r.identities[sex].assign(13, std::string());
    r.identities[sex].push_back(customIdentity(sex));
  }
  r.raceName = "china";
  r.sexFolder = {"chinaman", "chinawoman"};
  r.portraitPrefix = {"char_ch_man", "char_ch_woman"};
  r.weaponClasses = {{"SWORD", 2, 1, 0, "SWORD", ""},
                     {"BLADE", 3, 1, 0, "SWORD", ""},
                     {"SPEAR", 4, 2, 0, "SPEAR", ""},
                     {"TBLADE", 5, 2, 0, "SPEAR", ""},
                     {"BOW", 6, 2, 1, "BOW", ""}};
  r.equipmentSlots = {0, 1, 2, 3, 4, 5};
  return r;
}

RaceLooks secondRace() {
  RaceLooks r;
  r.raceNumber = 1;
  r.code = "EU";
  r.editionTag = "ORIGINAL-DWEV";
  r.bodyNames[kMen] = {"noble",     "exorcist",  "necromencer", "merchant", "priest", "knight",  "warrior",
                       "gladiator", "barbarian", "adventurer",  "angel",    "devil",  "werewolf"};
  r.bodyNames[kWomen] = {"noble",  "witch",      "summoner",  "merchant", "oracle", "crusader", "amazoness",
                         "knight", "adventurer", "gladiator", "angel",    "devil",  "succubus"};
  r.baseRefId = {14875, 14888};
  r.raceName = "europe";
  r.sexFolder = {"europeman", "europewoman"};
  r.portraitPrefix = {"char_eu_man", "char_eu_woman"};
  r.weaponClasses = {{"SWORD", 7, 1, 0, "SWORD", ""},       {"TSWORD", 8, 2, 0, "TSWORD", ""},
                     {"AXE", 9, 2, 0, "AXE", ""},           {"DARKSTAFF", 10, 1, 0, "WAND_WARLOCK", ""},
                     {"TSTAFF", 11, 2, 0, "STAFF", ""},     {"CROSSBOW", 12, 2, 2, "CROSSBOW", ""},
                     {"DAGGER", 13, 2, 0, "DAGGER", ""},    {"HARP", 14, 2, 0, "HARP", ""},
                     {"STAFF", 15, 1, 0, "WAND_CLERIC", ""}};
  r.equipmentSlots = {0, 1, 2, 3, 4, 5};
  return r;
}

}  // namespace

CharacterLooks::CharacterLooks() : races_{firstRace(), secondRace()} {}

const CharacterLooks& CharacterLooks::instance() {
  static const CharacterLooks looks;
  return looks;
}

const RaceLooks& CharacterLooks::race(int32_t raceNumber) const {
  return races_[raceNumber == 1 ? 1 : 0];
}

BodyMatch CharacterLooks::findBody(double refId) const {
  BodyMatch match;
  if (!std::isfinite(refId) || refId != std::trunc(refId)) return match;
  for (const RaceLooks& r : races_) {
    for (int sex : {kMen, kWomen}) {
      double index = -1;
      if (r.refIds[sex].empty()) {
        index = refId - r.baseRefId[sex];
      } else {
        for (size_t i = 0; i < r.refIds[sex].size(); ++i) {
          if (double(r.refIds[sex][i]) == refId) {
            index = double(i);
            break;
          }
        }
      }
      if (index >= 0 && index < double(r.bodyNames[sex].size())) {
        match.found = true;
        match.race = r.raceNumber;
        match.sex = sex == kWomen ? 'w' : 'm';
        match.bodyIndex = int32_t(index);
        return match;
      }
    }
  }
  return match;
}

int32_t bodyIndexFor(const RaceLooks& race, char sex, const LookRequest& request) {
  const int s = sexIndex(sex);
  const std::vector<std::string>& names = race.bodyNames[s];
  if (!request.refCode.empty()) {
    std::string rest = request.refCode;
    const std::string prefix = "CHAR_" + race.code + "_" + (s == kWomen ? "WOMAN" : "MAN") + "_";
    if (const size_t at = rest.find(prefix); at != std::string::npos) rest.erase(at, prefix.size());
    rest = asciiLower(rest);
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == rest) return int32_t(i);
    }
  }
  double index = request.bodyIndex && std::isfinite(*request.bodyIndex) ? *request.bodyIndex : 0.0;
  const double last = double(names.size()) - 1;
  if (index < 0) index = 0;
  if (index > last) index = last;
  return saturatingCast<int32_t>(index);
}

LookResolution resolveLooks(const LookRequest& request) {
  const CharacterLooks& looks = CharacterLooks::instance();
  const RaceLooks& race = looks.race(request.race && *request.race == 1 ? 1 : 0);
  const char sex = request.sex == "w" ? 'w' : 'm';
  const int s = sexIndex(sex);
  const int32_t index = bodyIndexFor(race, sex, request);
  const std::string& body = race.bodyNames[s][size_t(index)];
  const std::vector<uint32_t>& refIds = race.refIds[s];
  const bool listed = size_t(index) < refIds.size();

  LookResolution out;
  out.refId = listed ? refIds[size_t(index)] : race.baseRefId[s] + uint32_t(index);
  out.race = race.raceNumber;
  out.sex = sex;
  out.bodyIndex = index;
  const std::vector<std::string>& identities = race.identities[s];
  const bool custom = size_t(index) < identities.size() && !identities[size_t(index)].empty();
  if (race.raceNumber == 0 && custom) {
    if (!listed) {
      out.refId = 0;
      out.error = upper(kCustomBodyName) + "_BODY_IDENTITY_MISSING";
      return out;
    }
    out.refCode = "CHAR_CUSTOM_" + upper(kCustomFamilyTag) + "_PLAYER_" + (s == kWomen ? "FEMALE" : "MALE");
    out.modelPath = std::string("res/char/china/china") + (s == kWomen ? "woman" : "man") + "_adventurer.bsr";
    out.identity = identities[size_t(index)];
    return out;
  }
  out.refCode = "CHAR_" + race.code + "_" + (s == kWomen ? "WOMAN" : "MAN") + "_" + upper(body);
  out.modelPath = "res/char/" + race.raceName + "/" + race.sexFolder[s] + "_" + body + ".bsr";
  out.portraitPath = "interface/character/" + race.portraitPrefix[s] + std::to_string(index + 1) + ".ddj";
  return out;
}

std::string bodyTextKey(int32_t raceNumber, char sex, int32_t bodyIndex) {
  const RaceLooks& race = CharacterLooks::instance().race(raceNumber);
  const int s = sexIndex(sex);
  const std::vector<std::string>& names = race.bodyNames[s];
  const int32_t clamped = bodyIndex < 0 ? 0 : std::min<int32_t>(bodyIndex, int32_t(names.size()) - 1);
  std::string name = upper(names[size_t(clamped)]);
  if (name.size() > 10) {
    if (const size_t at = name.find("NECROMENCER"); at != std::string::npos)
      name.replace(at, 11, "NECROMANCER");
  }
  const std::vector<std::string>& identities = race.identities[s];
  const std::string familyPrefix = std::string(kCustomFamilyTag) + ":";
  if (bodyIndex >= 0 && size_t(bodyIndex) < identities.size() &&
      std::string_view(identities[size_t(bodyIndex)]).starts_with(familyPrefix)) {
    return "CUSTOM_BODY_" + upper(kCustomFamilyTag) + "_" + (s == kWomen ? "FEMALE" : "MALE");
  }
  return std::string(race.raceNumber == 1 ? "UIO_NEWCHAR_EU_" : "UIO_NEWCHAR_") +
         (s == kWomen ? "FEMALE" : "MAN") + "_" + name;
}

const std::vector<int32_t>& equipmentSlots(int32_t raceNumber) {
  return CharacterLooks::instance().race(raceNumber).equipmentSlots;
}

std::string defaultSkillCode(int32_t raceNumber, std::string_view weaponType) {
  const RaceLooks& race = CharacterLooks::instance().race(raceNumber);
  if (upper(weaponType) == "UNARMED") return race.editionTag == "ORIGINAL-DWEV" ? "SKILL_PUNCH_01" : "";
  const WeaponClass* weapon = findWeaponClass(raceNumber, weaponType);
  return weapon ? "SKILL_" + race.code + "_" + weapon->itemType + "_BASE_01" : std::string();
}

const WeaponClass* findWeaponClass(int32_t raceNumber, std::string_view code) {
  const std::string wanted = upper(code);
  for (const WeaponClass& w : CharacterLooks::instance().race(raceNumber).weaponClasses) {
    if (w.code == wanted) return &w;
  }
  return nullptr;
}

const WeaponClass* findWeaponClassById(double id) {
  for (int32_t race : {0, 1}) {
    for (const WeaponClass& w : CharacterLooks::instance().race(race).weaponClasses) {
      if (double(w.id) == id) return &w;
    }
  }
  return nullptr;
}

}  // namespace vantrel::game
