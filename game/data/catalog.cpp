#include "game/data/catalog.h"

#include <cstring>

#include "core/mapped_file.h"
#include "game/data/packs.h"

namespace vantrel::game {

namespace {

// Code names whose catalog values the client overrides.
bool pricedAtOne(std::string_view code) {
  return code == "ITEM_GM_EVENT_PREMIUM_GOLDTIME" || code == "ITEM_EVENT_HP_SUPERSET_2_BAG" ||
         code == "ITEM_EVENT_MP_SUPERSET_2_BAG" || code == "ITEM_EVENT_HP_SUPERSET_4_BAG" ||
         code == "ITEM_EVENT_MP_SUPERSET_4_BAG";
}
bool untradeable(std::string_view code) {
  return code == "ITEM_MALL_AVATAR_M_DIRODU_UNIQUE" || code == "ITEM_MALL_AVATAR_W_DIRODU_UNIQUE";
}

bool fits(uint64_t offset, uint64_t bytes, uint64_t size) {
  return offset <= size && bytes <= size - offset;
}

}  // namespace

// Header words: magic, version, item, detail, skill, shop, tab, entry, name and
// icon counts, the offsets of the item, detail, skill, shop, tab and entry
// tables, the pool's offset and size, the class table's offset and row size.
bool GameCatalog::readLayout(const uint8_t* data, size_t size, Layout& out) {
  if (!data || size < kHeaderBytes || std::memcmp(data, "VGC1", 4) != 0) return false;
  auto word = [data](int i) { return packU32(data + 4 * i); };
  if (word(1) != 1) return false;
  const struct {
    Table& table;
    int countWord;
    int offsetWord;
    size_t rowBytes;
  } tables[] = {{out.items, 2, 10, kItemBytes},   {out.details, 3, 11, kDetailBytes},
                {out.skills, 4, 12, kSkillBytes}, {out.shops, 5, 13, kShopBytes},
                {out.tabs, 6, 14, kTabBytes},     {out.entries, 7, 15, kEntryBytes}};
  for (const auto& t : tables) {
    t.table.count = word(t.countWord);
    t.table.offset = word(t.offsetWord);
    if (!fits(t.table.offset, uint64_t(t.table.count) * t.rowBytes, size)) return false;
  }
  out.poolOffset = word(16);
  out.poolSize = word(17);
  if (!fits(out.poolOffset, out.poolSize, size)) return false;
  const uint64_t classOffset = word(18);
  const bool classUsable = word(19) == kClassBytes && classOffset != 0 &&
                           fits(classOffset, uint64_t(out.items.count) * kClassBytes, size);
  out.classOffset = classUsable ? classOffset : 0;
  return true;
}

bool GameCatalog::validate(const void* data, size_t size) {
  Layout layout;
  return readLayout(static_cast<const uint8_t*>(data), size, layout);
}

bool GameCatalog::take(std::shared_ptr<const void> owner, const uint8_t* data, size_t size) {
  Layout layout;
  if (!readLayout(data, size, layout)) return false;
  owner_ = std::move(owner);
  data_ = data;
  size_ = size;
  layout_ = layout;
  nameCount_ = packU32(data + 32);
  iconCount_ = packU32(data + 36);
  // The indexes hold views into the old mapping and rows of the old table.
  codeNameIndex_.clear();
  buildIdIndex();
  buildRowTexts();
  return true;
}

namespace {
constexpr uint32_t kTextLengthMask = (1u << 30) - 1;
constexpr uint32_t kPricedAtOneBit = 1u << 30;
constexpr uint32_t kUntradeableBit = 1u << 31;
}  // namespace

void GameCatalog::buildRowTexts() {
  rowTexts_.clear();
  if (layout_.poolSize > kTextLengthMask) return;
  const uint32_t count = layout_.items.count;
  rowTexts_.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const std::string_view code = poolText(packU32(row(layout_.items, kItemBytes, i) + 12));
    rowTexts_[i] = uint32_t(code.size()) | (pricedAtOne(code) ? kPricedAtOneBit : 0) |
                   (untradeable(code) ? kUntradeableBit : 0);
  }
}

void GameCatalog::buildIdIndex() {
  rowById_.clear();
  idBase_ = 0;
  const uint32_t count = layout_.items.count;
  if (count == 0) return;
  // Only strictly rising ids: there the binary search finds every row by its
  // own id, so the table gives the same answers.
  uint32_t previous = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t id = packU32(row(layout_.items, kItemBytes, i));
    if (i != 0 && id <= previous) return;
    previous = id;
  }
  const uint32_t first = packU32(row(layout_.items, kItemBytes, 0));
  const uint64_t span = uint64_t(previous) - first + 1;
  if (span > uint64_t(count) * 4 + 1024) return;  // too sparse: the search stays
  rowById_.assign(size_t(span), 0);
  idBase_ = first;
  for (uint32_t i = 0; i < count; ++i) rowById_[packU32(row(layout_.items, kItemBytes, i)) - first] = i + 1;
}

bool GameCatalog::load(const std::string& path) {
  auto file = MappedFile::open(path);
  if (!file) return false;
  const uint8_t* data = file->data();
  const size_t size = file->size();
  return take(std::move(file), data, size);
}

int64_t GameCatalog::search(const Table& table, size_t rowBytes, uint32_t key) const {
  if (!data_) return -1;
  uint32_t low = 0;
  uint32_t high = table.count;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    const uint32_t value = packU32(row(table, rowBytes, middle));
    if (value == key) return middle;
    if (value < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return -1;
}

std::string_view GameCatalog::poolText(uint32_t offset) const {
  if (offset >= layout_.poolSize) return {};
  const char* start = reinterpret_cast<const char*>(data_ + layout_.poolOffset + offset);
  const size_t room = size_t(layout_.poolSize - offset);
  const void* zero = std::memchr(start, 0, room);
  return {start, zero ? size_t(static_cast<const char*>(zero) - start) : room};
}

void GameCatalog::fillItem(uint32_t position, ItemInfo& info) const {
  const uint32_t offset = packU32(row(layout_.items, kItemBytes, position) + 12);
  if (position < rowTexts_.size()) {
    const uint32_t text = rowTexts_[position];
    const size_t length = text & kTextLengthMask;
    const std::string_view codeName =
        length ? std::string_view(reinterpret_cast<const char*>(data_ + layout_.poolOffset + offset), length)
               : std::string_view();
    return fillItem(position, codeName, text & kPricedAtOneBit, text & kUntradeableBit, info);
  }
  const std::string_view codeName = poolText(offset);
  fillItem(position, codeName, pricedAtOne(codeName), untradeable(codeName), info);
}

void GameCatalog::fillItem(uint32_t position, std::string_view codeName, bool atOne, bool noTrade,
                           ItemInfo& info) const {
  const uint8_t* r = row(layout_.items, kItemBytes, position);
  info.id = packU32(r);
  info.nameIndex = packU32(r + 4);
  info.iconIndex = packU32(r + 8);
  info.codeName = codeName;
  std::memcpy(info.typeIds.data(), r + 16, 4);
  std::memcpy(info.traits.data(), r + 20, 4);
  info.maxStack = packU16(r + 24);
  info.level = packU16(r + 26);
  info.param = int32_t(packU32(r + 28));
  info.price = packU32(r + 32);
  if (layout_.classOffset != 0) {
    std::memcpy(info.itemClass.data(), data_ + layout_.classOffset + uint64_t(position) * kClassBytes,
                kClassBytes);
    info.itemClassFromTable = true;
  }
  // FIXME: without a class table the block stays zero until the item class
  // rules of the character and item model (classifyItem) are there to fill it.
  if (atOne) info.price = 1;
  if (noTrade) info.traits[3] |= 1;
}

std::optional<ItemInfo> GameCatalog::itemById(uint32_t id) const {
  std::optional<ItemInfo> out;
  if (!data_) return out;
  const int64_t position = itemPosition(id);
  // One named result on every path, so it is built in the caller's storage.
  if (position >= 0) {
    fillItem(uint32_t(position), out.emplace());
  } else if (parent) {
    out = parent->itemById(id);
  }
  return out;
}

std::optional<ItemInfo> GameCatalog::itemByCodeName(std::string_view codeName) const {
  if (!data_) return std::nullopt;
  if (codeNameIndex_.empty()) {
    codeNameIndex_.reserve(layout_.items.count);
    for (uint32_t i = 0; i < layout_.items.count; ++i) {
      const uint8_t* r = row(layout_.items, kItemBytes, i);
      const uint32_t id = packU32(r);
      // The first record keeps a name; it leads to the row a lookup by its id finds.
      const int64_t position = itemPosition(id);
      codeNameIndex_.emplace(poolText(packU32(r + 12)), NamedItem{id, position, position == int64_t(i)});
    }
  }
  auto it = codeNameIndex_.find(codeName);
  if (it != codeNameIndex_.end()) {
    const NamedItem& named = it->second;
    if (named.position >= 0) {
      std::optional<ItemInfo> out;
      if (named.ownRow) {
        const std::string_view code = it->first;
        fillItem(uint32_t(named.position), code, pricedAtOne(code), untradeable(code), out.emplace());
      } else {
        fillItem(uint32_t(named.position), out.emplace());
      }
      return out;
    }
    return parent ? parent->itemById(it->second.id) : std::nullopt;
  }
  return parent ? parent->itemByCodeName(codeName) : std::nullopt;
}

std::optional<ItemInfo> GameCatalog::itemByIndex(uint32_t position) const {
  if (!data_ || position >= layout_.items.count) return std::nullopt;
  return itemById(packU32(row(layout_.items, kItemBytes, position)));
}

std::optional<SkillEntry> GameCatalog::entry28ById(uint32_t id) const {
  const int64_t position = search(layout_.skills, kSkillBytes, id);
  if (position < 0) return std::nullopt;
  const uint8_t* r = row(layout_.skills, kSkillBytes, uint32_t(position));
  SkillEntry skill;
  skill.id = packU32(r);
  skill.nameIndex = packU32(r + 4);
  skill.iconIndex = packU32(r + 8);
  skill.group = poolText(packU32(r + 12));
  skill.value32 = int32_t(packU32(r + 16));
  skill.value16 = int16_t(packU16(r + 20));
  skill.level = r[22];
  skill.active = r[23] != 0;
  skill.extraA = int16_t(packU16(r + 24));
  skill.extraB = int16_t(packU16(r + 26));
  return skill;
}

std::optional<ItemDetail> GameCatalog::entry192ById(uint32_t id) const {
  if (!data_) return std::nullopt;
  const int64_t position = search(layout_.details, kDetailBytes, id);
  if (position < 0) return parent ? parent->entry192ById(id) : std::nullopt;
  const uint8_t* r = row(layout_.details, kDetailBytes, uint32_t(position));
  ItemDetail detail;
  detail.id = packU32(r);
  for (size_t i = 0; i < detail.values.size(); ++i) detail.values[i] = int32_t(packU32(r + 4 + 4 * i));
  return detail;
}

bool GameCatalog::hasShop(uint32_t shopKey) const {
  return search(layout_.shops, kShopBytes, shopKey) >= 0;
}

std::vector<ShopTab> GameCatalog::shopTabs(uint32_t shopKey) const {
  std::vector<ShopTab> tabs;
  const int64_t position = search(layout_.shops, kShopBytes, shopKey);
  if (position < 0) return tabs;
  const uint8_t* shop = row(layout_.shops, kShopBytes, uint32_t(position));
  const uint64_t first = packU32(shop + 4);
  const uint64_t count = packU16(shop + 8);
  for (uint64_t i = first; i < first + count && i < layout_.tabs.count; ++i) {
    const uint8_t* r = row(layout_.tabs, kTabBytes, uint32_t(i));
    tabs.push_back({packU32(r), packU32(r + 4), packU32(r + 8), packU32(r + 12)});
  }
  return tabs;
}

std::vector<ShopTab> GameCatalog::shopTabsFor(uint32_t shopKey, char sexLetter) const {
  std::vector<ShopTab> kept;
  for (const ShopTab& tab : shopTabs(shopKey)) {
    // Dropped only when every entry exists with one gender, 0 or 1, that does
    // not suit the letter. The walk stops at the end of the entry table.
    int gender = -1;
    bool single = tab.entryCount > 0;
    for (uint64_t i = tab.firstEntry; single && i < uint64_t(tab.firstEntry) + tab.entryCount; ++i) {
      if (i >= layout_.entries.count) {
        single = false;
        break;
      }
      const int g = row(layout_.entries, kEntryBytes, uint32_t(i))[15];
      if (g > 1 || (gender >= 0 && g != gender)) single = false;
      gender = g;
    }
    const bool suits = gender == 0 ? sexLetter == 'w' : sexLetter != 'w';
    if (!single || suits) kept.push_back(tab);
  }
  return kept;
}

ShopCatalogEntry GameCatalog::shopEntry(uint32_t index) const {
  ShopCatalogEntry entry;
  if (!data_ || index >= layout_.entries.count) return entry;
  const uint8_t* r = row(layout_.entries, kEntryBytes, index);
  entry.itemId = packU32(r);
  entry.packageCode = poolText(packU32(r + 4));
  entry.price = packU32(r + 8);
  entry.quantity = packU16(r + 12);
  entry.optLevel = r[14];
  entry.gender = r[15];
  return entry;
}

// ---- item type rules ----

EquipSlots equipSlotsForTypeIds(const uint8_t t[4]) {
  EquipSlots out;
  auto one = [&out](int slot) {
    out.count = 1;
    out.slots[0] = slot;
  };
  if (t[0] != 3) return out;
  if (t[1] == 3) {
    if (t[2] == 4) one(7);
    return out;
  }
  if (t[1] != 1) return out;
  switch (t[2]) {
    case 1:
    case 2:
    case 3:
    case 9:
    case 10:
    case 11: {
      static constexpr int kBody[6] = {0, 2, 1, 4, 3, 5};
      if (t[3] >= 1 && t[3] <= 6) one(kBody[t[3] - 1]);
      break;
    }
    case 4:
      if (t[3] == 1 || t[3] == 2) one(7);
      break;
    case 5:
    case 12:
      if (t[3] == 1) one(9);
      if (t[3] == 2) one(10);
      if (t[3] == 3) out = {2, {11, 12}};
      break;
    case 6:
      one(6);
      break;
    case 7:
      one(8);
      break;
    default:
      break;
  }
  return out;
}

int avatarSlotForTypeIds(const uint8_t t[4]) {
  if (t[0] != 3 || t[1] != 1) return -1;
  if (t[2] == 13 && t[3] >= 1 && t[3] <= 4) return t[3] - 1;
  if (t[2] == 14) return 4;
  return -1;
}

int equipmentKind(const uint8_t t[4]) {
  if (t[0] != 3 || t[1] != 1) return 0;
  switch (t[2]) {
    case 6:
      return 1;
    case 1:
    case 2:
    case 3:
    case 9:
    case 10:
    case 11:
      return 2;
    case 4:
      return 3;
    case 5:
    case 12:
      return 4;
    default:
      return 0;
  }
}

int typeGroup(const uint8_t t[4]) {
  if (t[1] == 1) return 0;
  if (t[1] == 3) return t[2] == 8 ? 2 : 1;
  return 2;
}

}  // namespace vantrel::game
