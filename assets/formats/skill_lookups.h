// Small operations beside the resource readers for the tables that the skill
// effect code, the effect director and the world scene keep in memory: the
// attach-type keyword of the skill effect table, model heights by code (with
// ranges of numbered codes), keyed look-ups that answer a value or a default,
// and the rounding of indices the skill effect records keep as doubles. The
// tables belong to their subsystems; the look-ups are templates over the
// callers' hash maps and never insert.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantrel::fx {

enum class AttachType : uint8_t {
  oneFollow = 0,   // "AT_ONE_FOLLOW"
  loop = 1,        // "AT_LOOP"
  stop = 2,        // "AT_STOP"
  damagePos = 3,   // "AT_DMG_POS"
  target = 4,      // "AT_TARGET"
  targetF = 5,     // "AT_TARGET_F"
  source = 6,      // "AT_SOURCE"
  move1Tar = 7,    // "AT_MOV_1TAR"
  moveSplash = 8,  // "AT_MOV_SPLASH"
  moveOption = 9,  // "AT_MOV_OPTION"
  other = 10,      // anything else, the empty text included
};

// The whole keyword, byte for byte and case-sensitive: "AT_TARGETS" is other.
AttachType classifyAttachType(std::string_view keyword);

struct ModelHeightEntry {
  float height = 0;
};

struct ModelHeightRange {
  std::string prefix;
  int32_t low = 0, high = 0;  // both included
  float height = 0;
};

struct ModelHeightTable {
  std::unordered_map<std::string, ModelHeightEntry> exact;
  // A code made of `prefix` and three decimal digits whose value lies in
  // low..high; the first matching range gives the height.
  std::vector<ModelHeightRange> ranges;
};

// The exact entry first, then the ranges; 0 when the code has no height. Codes
// shorter than 4 characters never use the ranges.
float lookupModelHeight(const ModelHeightTable& table, std::string_view code);

// floor(x + 0.5) for a finite x above 0, saturating at 4294967295; 0 for 0,
// negative values, infinities and NaN.
uint32_t roundIndex(double x);

// ---- keyed look-ups: one hash-map search on the exact key -------------------

// The skill effect table's main map by effect name: the entry's leading int32
// (`code`), -1 when absent.
template <typename Map>
int32_t skillEntryCode(const Map& map, const typename Map::key_type& name) {
  auto it = map.find(name);
  return it == map.end() ? -1 : int32_t(it->second.code);
}

// The same map: the entry's double member (`value`), -1.0 when absent.
template <typename Map>
double skillEntryValue(const Map& map, const typename Map::key_type& name) {
  auto it = map.find(name);
  return it == map.end() ? -1.0 : double(it->second.value);
}

// One of the skill effect table's further name maps: a pointer to the entry,
// null when absent; an empty name gives null without a search.
template <typename Map>
const typename Map::mapped_type* findInSubTable(const Map& map, const typename Map::key_type& name) {
  if (name.empty()) return nullptr;
  auto it = map.find(name);
  return it == map.end() ? nullptr : &it->second;
}

// A name-keyed map of the game data the world wiring reads: a pointer to the
// entry, or to one shared empty default entry when absent. The default is made
// on first use, once even when two threads ask first.
template <typename Map>
const typename Map::mapped_type* findWithDefault(const Map& map, const typename Map::key_type& name) {
  static const typename Map::mapped_type kEmpty{};
  auto it = map.find(name);
  return it == map.end() ? &kEmpty : &it->second;
}

// Another name-keyed map of that data: a pointer to the entry, null when absent.
template <typename Map>
const typename Map::mapped_type* findByName(const Map& map, const typename Map::key_type& name) {
  auto it = map.find(name);
  return it == map.end() ? nullptr : &it->second;
}

// An int32-keyed map of texts (effect names by id): a pointer to the text, or
// to one shared empty text when absent.
template <typename Map>
const std::string* textById(const Map& map, int32_t id) {
  static const std::string kEmpty;
  auto it = map.find(id);
  return it == map.end() ? &kEmpty : &it->second;
}

}  // namespace vantrel::fx
