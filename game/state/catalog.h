// The catalog view of an item and the catalog that answers item lookups.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantrel::game {

struct ItemInfo {
  uint32_t id = 0;
  uint32_t nameIndex = 0;
  uint32_t iconIndex = 0;
  std::string_view codeName;  // valid while the catalog lives
  std::array<uint8_t, 4> typeIds{};
  std::array<uint8_t, 4> traits{};
  uint16_t maxStack = 0;
  uint16_t level = 0;
  int32_t param = 0;
  uint32_t price = 0;
  std::array<uint8_t, 8> itemClass{};
  bool itemClassFromTable = false;
};

// Item lookups by id and by code name.
// FIXME: the catalog pack reader ("/catalog.vgc") is not here yet; until it
// lands, items are added one by one (tests, tools).
class GameCatalog {
 public:
  // Adds or replaces the item with `info.id`; its code name is copied.
  void addItem(ItemInfo info, std::string codeName);

  std::optional<ItemInfo> itemById(uint32_t id) const;
  std::optional<ItemInfo> itemByCodeName(std::string_view codeName) const;

 private:
  std::deque<std::string> names_;  // stable storage for the code-name views
  std::unordered_map<uint32_t, ItemInfo> items_;
  std::unordered_map<std::string_view, uint32_t> byCodeName_;
};

}  // namespace vantrel::game
