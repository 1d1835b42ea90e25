// Builders of the binary data packs for tests, fuzz seeds and benchmarks: a
// game catalog (VGC1), a names pack (VNM1), an icon atlas (VIA1) and an item
// tips pack (VIT1), written from the layouts the readers expect. Names packs
// and 36-pixel icon packs come from the packs' own writers; the catalog builder
// writes rows as given (unsorted, a class table, any header words), which the
// writer never does, so that tests can build the packs a reader must refuse or
// survive.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/data/catalog_writer.h"

namespace vantrel::test {

using Bytes = std::vector<uint8_t>;

inline void putU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
inline void putU16(Bytes& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void setU32(Bytes& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

struct PackItem {
  uint32_t id = 0;
  std::string codeName;
  std::array<uint8_t, 4> typeIds{};
  uint16_t maxStack = 1;
  uint32_t price = 0;
  std::array<uint8_t, 4> traits{};
  uint16_t level = 1;
  uint32_t nameIndex = 0;
  uint32_t iconIndex = 0;
  int32_t param = 0;
};
struct PackSkill {
  uint32_t id = 0;
  std::string group;
  uint8_t level = 1;
  bool active = true;
};
struct PackShop {
  uint32_t key = 0;
  uint32_t firstTab = 0;
  uint16_t tabCount = 0;
};
struct PackTab {
  uint32_t nameIndex = 0;
  uint32_t groupNameIndex = 0;
  uint32_t firstEntry = 0;
  uint32_t entryCount = 0;
};
struct PackEntry {
  uint32_t itemId = 0;
  std::string packageCode;
  uint32_t price = 0;
  uint16_t quantity = 1;
  uint8_t optLevel = 0;
  uint8_t gender = 2;
};

// A catalog pack. Rows are written in the order given; the readers expect
// each table sorted by its first field.
struct CatalogPack {
  std::vector<PackItem> items;
  std::vector<uint32_t> detailIds;  // detail rows: id, then 47 values i * 10 + n
  std::vector<PackSkill> skills;
  std::vector<PackShop> shops;
  std::vector<PackTab> tabs;
  std::vector<PackEntry> entries;
  std::optional<std::vector<std::array<uint8_t, 8>>> classRows;
  uint32_t version = 1;
  uint32_t nameCount = 0;
  uint32_t iconCount = 0;

  // Byte offsets of the header words, for corrupt variants.
  static constexpr size_t kItemCountWord = 2 * 4;
  static constexpr size_t kItemOffsetWord = 10 * 4;
  static constexpr size_t kEntryCountWord = 7 * 4;

  Bytes build() const {
    Bytes pool;
    auto text = [&pool](const std::string& s) {
      const uint32_t at = uint32_t(pool.size());
      pool.insert(pool.end(), s.begin(), s.end());
      pool.push_back(0);
      return at;
    };
    Bytes itemRows, detailRows, skillRows, shopRows, tabRows, entryRows, classTable;
    for (const PackItem& it : items) {
      putU32(itemRows, it.id);
      putU32(itemRows, it.nameIndex);
      putU32(itemRows, it.iconIndex);
      putU32(itemRows, text(it.codeName));
      itemRows.insert(itemRows.end(), it.typeIds.begin(), it.typeIds.end());
      itemRows.insert(itemRows.end(), it.traits.begin(), it.traits.end());
      putU16(itemRows, it.maxStack);
      putU16(itemRows, it.level);
      putU32(itemRows, uint32_t(it.param));
      putU32(itemRows, it.price);
    }
    for (uint32_t id : detailIds) {
      putU32(detailRows, id);
      for (uint32_t n = 0; n < 47; ++n) putU32(detailRows, id * 10 + n);
    }
    for (const PackSkill& s : skills) {
      putU32(skillRows, s.id);
      putU32(skillRows, s.id + 1000);
      putU32(skillRows, s.id + 2000);
      putU32(skillRows, text(s.group));
      putU32(skillRows, 0);
      putU16(skillRows, 0);
      skillRows.push_back(s.level);
      skillRows.push_back(s.active ? 1 : 0);
      putU16(skillRows, 0);
      putU16(skillRows, 0);
    }
    for (const PackShop& s : shops) {
      putU32(shopRows, s.key);
      putU32(shopRows, s.firstTab);
      putU16(shopRows, s.tabCount);
      putU16(shopRows, 0);
    }
    for (const PackTab& t : tabs) {
      putU32(tabRows, t.nameIndex);
      putU32(tabRows, t.groupNameIndex);
      putU32(tabRows, t.firstEntry);
      putU32(tabRows, t.entryCount);
    }
    for (const PackEntry& e : entries) {
      putU32(entryRows, e.itemId);
      putU32(entryRows, text(e.packageCode));
      putU32(entryRows, e.price);
      putU16(entryRows, e.quantity);
      entryRows.push_back(e.optLevel);
      entryRows.push_back(e.gender);
    }
    if (classRows) {
      for (const auto& r : *classRows) classTable.insert(classTable.end(), r.begin(), r.end());
    }

    Bytes out(80, 0);
    std::vector<uint32_t> offsets;
    for (const Bytes* part : {&itemRows, &detailRows, &skillRows, &shopRows, &tabRows, &entryRows, &pool,
                              &classTable}) {
      offsets.push_back(uint32_t(out.size()));
      out.insert(out.end(), part->begin(), part->end());
    }
    const uint32_t words[20] = {0x31434756,  // "VGC1"
                                version,
                                uint32_t(items.size()),
                                uint32_t(detailIds.size()),
                                uint32_t(skills.size()),
                                uint32_t(shops.size()),
                                uint32_t(tabs.size()),
                                uint32_t(entries.size()),
                                nameCount,
                                iconCount,
                                offsets[0],
                                offsets[1],
                                offsets[2],
                                offsets[3],
                                offsets[4],
                                offsets[5],
                                offsets[6],
                                uint32_t(pool.size()),
                                classRows ? offsets[7] : 0u,
                                classRows ? 8u : 0u};
    for (int i = 0; i < 20; ++i) setU32(out, size_t(i) * 4, words[i]);
    return out;
  }
};

inline Bytes namesPack(const std::vector<std::string>& names) {
  return game::encodeNamePack(names);
}

// Icon i is filled with the byte i + 1.
inline Bytes iconPack(uint32_t count, uint32_t size, uint32_t version = 1) {
  const size_t perIcon = size_t(size / 4) * (size / 4) * 16;
  if (size == game::kIconPackEdge && version == 1) {
    std::vector<Bytes> icons;
    for (uint32_t i = 0; i < count; ++i) icons.emplace_back(perIcon, uint8_t(i + 1));
    return game::encodeIconPack(icons);
  }
  Bytes out = {'V', 'I', 'A', '1'};
  putU32(out, count);
  putU32(out, size);
  putU32(out, version);
  for (uint32_t i = 0; i < count; ++i) out.insert(out.end(), perIcon, uint8_t(i + 1));
  return out;
}

// A tip record: option slots, header byte, required level and the text.
inline std::string tipRecord(uint8_t optionSlots, uint8_t headerByte, uint16_t reqLevel, const std::string& text) {
  std::string r;
  r.push_back(char(optionSlots));
  r.push_back(char(headerByte));
  r.push_back(char(reqLevel & 0xFF));
  r.push_back(char(reqLevel >> 8));
  return r + text;
}

// Records are laid out in the given order; the index must be sorted by id.
inline Bytes tipsPack(const std::vector<std::pair<uint32_t, std::string>>& records) {
  Bytes out = {'V', 'I', 'T', '1'};
  putU32(out, uint32_t(records.size()));
  uint32_t at = 0;
  for (const auto& [id, record] : records) {
    putU32(out, id);
    putU32(out, at);
    putU32(out, uint32_t(record.size()));
    at += uint32_t(record.size());
  }
  for (const auto& [id, record] : records) out.insert(out.end(), record.begin(), record.end());
  return out;
}

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A temporary directory removed with the object.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char pattern[] = "/tmp/vantrel_packs_XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string file(const std::string& name, const Bytes& bytes) const {
    writeFile(path / name, bytes);
    return (path / name).string();
  }
};

}  // namespace vantrel::test
