// What the item tooltips ask of the game features: whether a pet summon item
// belongs to a pet, and the alchemy parameter table of stones and tablets.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vantrel::game {

// True when the summon item (type ids 3-2-1) belongs to the pet: the stack's
// data value carries the id of the pet it summons.
bool companionItemMatches(const std::array<uint8_t, 4>& typeIds, uint16_t summonField,
                          const std::optional<double>& dataValue, double petId);

struct AlchemyParameter {
  double number = 0;
  std::string text;
};

// The alchemy parameters of stones and tablets by item id and index, and the
// tables' two texts of an item.
class AlchemyTables {
 public:
  void setParameters(uint32_t itemId, std::vector<AlchemyParameter> parameters);
  void setTexts(uint32_t itemId, std::string first, std::string second);
  // {0, "xxx"} when the item or the index is absent.
  AlchemyParameter parameter(uint32_t itemId, int index) const;
  std::pair<std::string, std::string> texts(uint32_t itemId) const;
  bool empty() const { return parameters_.empty(); }

 private:
  std::unordered_map<uint32_t, std::vector<AlchemyParameter>> parameters_;
  std::unordered_map<uint32_t, std::pair<std::string, std::string>> texts_;
};

}  // namespace vantrel::game
