// The actor table: one model row per character, monster, NPC or item model and
// one item row per piece of equipment that can be worn or held. The asset cook
// builds it; the actor renderer loads it and answers lookups by reference id
// and by code name. Read-only once built.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantrel::actor {

enum class ModelKind : uint8_t { Char = 0, Mob = 1, Npc = 2, Item = 3 };

struct ModelRow {
  uint32_t id = 0;   // reference id
  std::string name;  // code name
  std::string package;
  uint16_t scalePercent = 100;
  ModelKind kind = ModelKind::Char;
  int8_t race = -1;
  char sex = 0;  // 'w' for women
};

struct ItemRow {
  std::string name;  // item code name
  std::array<uint8_t, 4> typeCode{};
  int8_t race = -1;
  std::vector<std::string> parts;
  std::string kind;  // the item's kind text ("avatar_wing" for a wing costume)
};

class ActorTable {
 public:
  ActorTable() = default;
  ActorTable(std::vector<ModelRow> models, std::vector<ItemRow> items);

  // The rows for a reference id or a code name; null when unknown.
  const ModelRow* findModel(uint32_t id) const;
  const ModelRow* findModelByName(std::string_view name) const;
  const ItemRow* findItem(std::string_view name) const;

  const std::vector<ModelRow>& models() const { return models_; }
  const std::vector<ItemRow>& items() const { return items_; }

 private:
  std::vector<ModelRow> models_;
  std::vector<ItemRow> items_;
  // First row of each key; a later duplicate does not replace it.
  std::unordered_map<uint32_t, size_t> modelById_;
  std::unordered_map<std::string, size_t> modelByName_;
  std::unordered_map<std::string, size_t> itemByName_;
};

}  // namespace vantrel::actor
