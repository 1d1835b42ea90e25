// Writers of the three item packs that GameCatalog, NameTable and IconAtlas
// read: the catalog pack ("VGC1"), the names pack ("VNM1") and the icon pack
// ("VIA1"). The asset cook writes its overlay set with them; tests and tools
// write fixtures with them. Every integer is little-endian, nothing is padded,
// and the writers cannot fail short of running out of memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::game {

// One item record (36 bytes) with its code name and, for items that carry
// them, the 47 stat values of its stats record (192 bytes).
struct CatalogItemRow {
  uint32_t id = 0;
  int32_t nameIndex = -1;  // -1: no display name
  int32_t iconIndex = -1;  // -1: no icon
  std::string codeName;
  std::array<uint8_t, 4> typeIds{};
  uint8_t attr0 = 0;
  uint8_t attr1 = 0;
  uint8_t attr2 = 0;
  uint8_t flags = 0;
  uint16_t maxStack = 0;  // 65535: the limit did not fit
  uint16_t attr3 = 0;
  uint32_t value0 = 0;
  uint32_t value1 = 0;
  std::optional<std::array<float, 47>> stats;
};

// One entry record (28 bytes).
struct CatalogEntryRow {
  uint32_t id = 0;
  int32_t nameIndex = -1;
  int32_t iconIndex = -1;
  std::string codeName;
  uint32_t value0 = 0;
  uint16_t value1 = 0;
  uint8_t attr0 = 0;
  uint8_t attr1 = 0;
  uint16_t value2 = 0;
  uint16_t value3 = 0;
};

// One element record (16 bytes); its side byte is always written as 0.
struct CatalogElementRow {
  uint32_t value0 = 0;
  std::string text;
  uint32_t value1 = 0;
  uint16_t value2 = 0;
  uint8_t attr0 = 0;
};

// One member record (16 bytes) with its elements, which follow each other in
// the element table.
struct CatalogMemberRow {
  int32_t nameIndexA = -1;
  int32_t nameIndexB = -1;
  std::vector<CatalogElementRow> elements;
};

// One group record (12 bytes) with its members, which follow each other in
// the member table. The record's member count is 16 bits wide.
struct CatalogGroupRow {
  uint32_t id = 0;
  std::vector<CatalogMemberRow> members;
};

// What the catalog writer is given: items, entries and groups in any order.
struct CatalogSource {
  std::vector<CatalogItemRow> items;
  std::vector<CatalogEntryRow> entries;
  std::vector<CatalogGroupRow> groups;
};

// The catalog pack: the 80-byte header, then the item, stats, entry, group,
// member and element tables and the string pool. Items, entries and groups are
// sorted by id as unsigned 32-bit values (rows of equal id keep their order);
// members and elements keep theirs. The pool starts with one NUL; each
// non-empty text is stored once per use, and an empty text is offset 0. The
// name and icon counts are one more than the highest index that is not -1.
std::vector<uint8_t> encodeCatalogPack(const CatalogSource& source);

// The names pack: magic, count, count + 1 running offsets, then the names back
// to back without terminators.
std::vector<uint8_t> encodeNamePack(const std::vector<std::string>& names);

// The icon pack of 36-pixel icons (version 1): each icon's bytes, ETC2 RGBA
// blocks in row order, cut or zero-padded to exactly kIconPackBytesPerIcon.
inline constexpr uint32_t kIconPackEdge = 36;
inline constexpr size_t kIconPackBytesPerIcon = size_t(kIconPackEdge / 4) * (kIconPackEdge / 4) * 16;
std::vector<uint8_t> encodeIconPack(const std::vector<std::vector<uint8_t>>& icons);

}  // namespace vantrel::game
