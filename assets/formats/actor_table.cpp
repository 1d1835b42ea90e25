#include "assets/formats/actor_table.h"

namespace vantrel::actor {

ActorTable::ActorTable(std::vector<ModelRow> models, std::vector<ItemRow> items)
    : models_(std::move(models)), items_(std::move(items)) {
  for (size_t i = 0; i < models_.size(); ++i) {
    modelById_.emplace(models_[i].id, i);
    modelByName_.emplace(models_[i].name, i);
  }
  for (size_t i = 0; i < items_.size(); ++i) itemByName_.emplace(items_[i].name, i);
}

const ModelRow* ActorTable::findModel(uint32_t id) const {
  auto it = modelById_.find(id);
  return it == modelById_.end() ? nullptr : &models_[it->second];
}

const ModelRow* ActorTable::findModelByName(std::string_view name) const {
  auto it = modelByName_.find(std::string(name));
  return it == modelByName_.end() ? nullptr : &models_[it->second];
}

const ItemRow* ActorTable::findItem(std::string_view name) const {
  auto it = itemByName_.find(std::string(name));
  return it == itemByName_.end() ? nullptr : &items_[it->second];
}

}  // namespace vantrel::actor
