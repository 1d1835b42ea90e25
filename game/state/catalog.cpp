#include "game/state/catalog.h"

namespace vantrel::game {

void GameCatalog::addItem(ItemInfo info, std::string codeName) {
  names_.push_back(std::move(codeName));
  info.codeName = names_.back();
  if (!info.codeName.empty()) byCodeName_[info.codeName] = info.id;
  items_[info.id] = info;
}

std::optional<ItemInfo> GameCatalog::itemById(uint32_t id) const {
  auto it = items_.find(id);
  if (it == items_.end()) return std::nullopt;
  return it->second;
}

std::optional<ItemInfo> GameCatalog::itemByCodeName(std::string_view codeName) const {
  auto it = byCodeName_.find(codeName);
  if (it == byCodeName_.end()) return std::nullopt;
  return itemById(it->second);
}

}  // namespace vantrel::game
