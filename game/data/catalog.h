// The game catalog pack ("/catalog.vgc", magic "VGC1"): item records, item
// detail rows, skill records and the NPC shop tables, mapped whole and searched
// in place. Lookups are binary searches over fixed-size rows and return small
// copies whose texts are views into the mapping (valid while the catalog
// keeps it). A catalog may have a parent that answers what it cannot.
//
// Loaded on the UI's data job thread; read on the main thread only after the
// UI has joined that job. The index by id is built with the load; the
// code-name index is built by the first lookup by code name and relies on that
// single reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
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
  std::string_view codeName;  // empty when its pool offset lies outside the pool
  std::array<uint8_t, 4> typeIds{};
  std::array<uint8_t, 4> traits{};  // bit 0 of traits[3]: cannot be traded
  uint16_t maxStack = 0;
  uint16_t level = 0;
  int32_t param = 0;
  uint32_t price = 0;
  std::array<uint8_t, 8> itemClass{};
  bool itemClassFromTable = false;
};

struct SkillEntry {
  uint32_t id = 0;
  uint32_t nameIndex = 0;
  uint32_t iconIndex = 0;
  std::string_view group;  // the skill's code, shared by all its levels
  int32_t value32 = 0;
  int16_t value16 = 0;
  uint8_t level = 0;
  bool active = false;
  int16_t extraA = 0;
  int16_t extraB = 0;
};

struct ItemDetail {
  uint32_t id = 0;
  std::array<int32_t, 47> values{};
};

struct ShopTab {
  uint32_t nameIndex = 0;
  uint32_t groupNameIndex = 0;
  uint32_t firstEntry = 0;
  uint32_t entryCount = 0;
};

struct ShopCatalogEntry {
  uint32_t itemId = 0;
  std::string_view packageCode;
  uint32_t price = 0;
  uint16_t quantity = 1;
  uint8_t optLevel = 0;
  uint8_t gender = 3;  // 0 for sex letter 'w', 1 for the others, 2 both; 3 none
};

// 64-bit FNV-1a over a text's bytes.
struct Fnv1a64 {
  using is_transparent = void;  // lookups by string_view in maps keyed by std::string
  size_t operator()(std::string_view text) const noexcept {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
      hash ^= c;
      hash *= 1099511628211ull;
    }
    return size_t(hash);
  }
};

class GameCatalog {
 public:
  static constexpr size_t kHeaderBytes = 80;
  static constexpr size_t kItemBytes = 36;
  static constexpr size_t kDetailBytes = 192;
  static constexpr size_t kSkillBytes = 28;
  static constexpr size_t kShopBytes = 12;
  static constexpr size_t kTabBytes = 16;
  static constexpr size_t kEntryBytes = 16;
  static constexpr size_t kClassBytes = 8;

  const GameCatalog* parent = nullptr;

  // Maps the file and takes it when valid; otherwise false and the catalog
  // keeps answering from what it had.
  bool load(const std::string& path);
  // Takes bytes held by `owner` after the same checks (tools, the fuzzer).
  bool take(std::shared_ptr<const void> owner, const uint8_t* data, size_t size);
  // The header checks, every bound computed in 64 bits.
  static bool validate(const void* data, size_t size);

  std::optional<ItemInfo> itemById(uint32_t id) const;
  std::optional<ItemInfo> itemByCodeName(std::string_view codeName) const;
  std::optional<ItemInfo> itemByIndex(uint32_t position) const;
  std::optional<SkillEntry> entry28ById(uint32_t id) const;
  std::optional<ItemDetail> entry192ById(uint32_t id) const;
  bool hasShop(uint32_t shopKey) const;
  std::vector<ShopTab> shopTabs(uint32_t shopKey) const;
  std::vector<ShopTab> shopTabsFor(uint32_t shopKey, char sexLetter) const;
  ShopCatalogEntry shopEntry(uint32_t index) const;

  bool hasData() const { return data_ != nullptr; }
  uint32_t itemCount() const { return layout_.items.count; }
  uint32_t nameCount() const { return nameCount_; }
  uint32_t iconCount() const { return iconCount_; }

 private:
  struct Table {
    uint64_t offset = 0;
    uint32_t count = 0;
  };
  struct Layout {
    Table items, details, skills, shops, tabs, entries;
    uint64_t poolOffset = 0;
    uint64_t poolSize = 0;
    uint64_t classOffset = 0;  // 0: no class table
  };
  static bool readLayout(const uint8_t* data, size_t size, Layout& out);
  const uint8_t* row(const Table& table, size_t rowBytes, uint32_t index) const {
    return data_ + table.offset + uint64_t(index) * rowBytes;
  }
  // Position of the row whose first field equals key, or -1.
  int64_t search(const Table& table, size_t rowBytes, uint32_t key) const;
  std::string_view poolText(uint32_t offset) const;
  // Fills `info` with the record of an item row; the code name and its two
  // name rules are read from the row texts kept at load, else from the pool.
  void fillItem(uint32_t position, ItemInfo& info) const;
  void fillItem(uint32_t position, std::string_view codeName, bool pricedAtOne, bool untradeable,
                ItemInfo& info) const;
  // Row of the item with `id` as the binary search over the item table finds it, or -1.
  int64_t itemPosition(uint32_t id) const {
    if (rowById_.empty()) return search(layout_.items, kItemBytes, id);
    const uint32_t slot = id - idBase_;  // wraps below the base: out of range
    return slot < rowById_.size() ? int64_t(rowById_[slot]) - 1 : -1;
  }
  void buildIdIndex();
  void buildRowTexts();

  // Where the code name leads: the item's id and its row (-1 when the id's
  // search finds no row, so the parent is asked as for a lookup by id).
  struct NamedItem {
    uint32_t id = 0;
    int64_t position = -1;
    bool ownRow = false;  // the row is the one that keeps the name: its text is the key
  };

  std::shared_ptr<const void> owner_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  Layout layout_;
  uint32_t nameCount_ = 0;
  uint32_t iconCount_ = 0;
  // Item rows by id, when the ids rise strictly and lie close together: entry
  // id - idBase_ holds the row + 1, 0 for none. Empty otherwise (binary search).
  std::vector<uint32_t> rowById_;
  uint32_t idBase_ = 0;
  mutable std::unordered_map<std::string_view, NamedItem> codeNameIndex_;
  // Per item row, read once at load: the code name's length (low 30 bits) and
  // the two rules that depend on the name (bit 30 priced at one, bit 31 not
  // tradeable), so a lookup builds its record without scanning the pool.
  // Empty when the pool is too large for the packing; rows are then read as is.
  std::vector<uint32_t> rowTexts_;
};

// Item type rules over the four type ids.
struct EquipSlots {
  int count = 0;
  int slots[2] = {-1, -1};
};
EquipSlots equipSlotsForTypeIds(const uint8_t typeIds[4]);
int avatarSlotForTypeIds(const uint8_t typeIds[4]);
int equipmentKind(const uint8_t typeIds[4]);
int typeGroup(const uint8_t typeIds[4]);

}  // namespace vantrel::game
