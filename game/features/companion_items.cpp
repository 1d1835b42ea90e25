#include "game/features/companion_items.h"

namespace vantrel::game {

bool companionItemMatches(const std::array<uint8_t, 4>& typeIds, uint16_t,
                          const std::optional<double>& dataValue, double petId) {
  if (typeIds[0] != 3 || typeIds[1] != 2 || typeIds[2] != 1) return false;
  return dataValue && petId > 0 && *dataValue == petId;
}

void AlchemyTables::setParameters(uint32_t itemId, std::vector<AlchemyParameter> parameters) {
  parameters_[itemId] = std::move(parameters);
}

void AlchemyTables::setTexts(uint32_t itemId, std::string first, std::string second) {
  texts_[itemId] = {std::move(first), std::move(second)};
}

AlchemyParameter AlchemyTables::parameter(uint32_t itemId, int index) const {
  auto it = parameters_.find(itemId);
  if (it == parameters_.end() || index < 0 || size_t(index) >= it->second.size()) return {0, "xxx"};
  return it->second[size_t(index)];
}

std::pair<std::string, std::string> AlchemyTables::texts(uint32_t itemId) const {
  auto it = texts_.find(itemId);
  return it == texts_.end() ? std::pair<std::string, std::string>{} : it->second;
}

}  // namespace vantrel::game
