#include "game/data/catalog_writer.h"

#include <algorithm>
#include <cstring>

namespace vantrel::game {

namespace {

using Bytes = std::vector<uint8_t>;

void put8(Bytes& out, uint8_t v) {
  out.push_back(v);
}
void put16(Bytes& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// The string pool: byte 0 is NUL, every non-empty text is appended with its
// own NUL (never shared), an empty text is offset 0.
class Pool {
 public:
  Pool() : bytes_(1, 0) {}
  uint32_t add(const std::string& text) {
    if (text.empty()) return 0;
    const uint32_t at = uint32_t(bytes_.size());
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
    return at;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Raises a count to index + 1 for every index that is not -1.
void raise(uint32_t& count, int32_t index) {
  if (index == -1) return;
  const int64_t wanted = int64_t(index) + 1;
  if (wanted > int64_t(count)) count = uint32_t(wanted);
}

template <class Row>
std::vector<const Row*> sortedById(const std::vector<Row>& rows) {
  std::vector<const Row*> out;
  out.reserve(rows.size());
  for (const Row& row : rows) out.push_back(&row);
  std::stable_sort(out.begin(), out.end(), [](const Row* a, const Row* b) { return a->id < b->id; });
  return out;
}

}  // namespace

std::vector<uint8_t> encodeCatalogPack(const CatalogSource& source) {
  Pool pool;
  Bytes items, stats, entries, groups, members, elements;
  uint32_t statsCount = 0;
  uint32_t memberCount = 0;
  uint32_t elementCount = 0;
  uint32_t nameCount = 0;
  uint32_t iconCount = 0;

  for (const CatalogItemRow* row : sortedById(source.items)) {
    put32(items, row->id);
    put32(items, uint32_t(row->nameIndex));
    put32(items, uint32_t(row->iconIndex));
    put32(items, pool.add(row->codeName));
    items.insert(items.end(), row->typeIds.begin(), row->typeIds.end());
    put8(items, row->attr0);
    put8(items, row->attr1);
    put8(items, row->attr2);
    put8(items, row->flags);
    put16(items, row->maxStack);
    put16(items, row->attr3);
    put32(items, row->value0);
    put32(items, row->value1);
    if (row->stats) {
      put32(stats, row->id);
      for (float value : *row->stats) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        put32(stats, bits);
      }
      ++statsCount;
    }
    raise(nameCount, row->nameIndex);
    raise(iconCount, row->iconIndex);
  }

  for (const CatalogEntryRow* row : sortedById(source.entries)) {
    put32(entries, row->id);
    put32(entries, uint32_t(row->nameIndex));
    put32(entries, uint32_t(row->iconIndex));
    put32(entries, pool.add(row->codeName));
    put32(entries, row->value0);
    put16(entries, row->value1);
    put8(entries, row->attr0);
    put8(entries, row->attr1);
    put16(entries, row->value2);
    put16(entries, row->value3);
    raise(nameCount, row->nameIndex);
    raise(iconCount, row->iconIndex);
  }

  for (const CatalogGroupRow* group : sortedById(source.groups)) {
    put32(groups, group->id);
    put32(groups, memberCount);
    put16(groups, uint16_t(group->members.size()));
    put16(groups, 0);
    for (const CatalogMemberRow& member : group->members) {
      put32(members, uint32_t(member.nameIndexA));
      put32(members, uint32_t(member.nameIndexB));
      put32(members, elementCount);
      put32(members, uint32_t(member.elements.size()));
      raise(nameCount, member.nameIndexA);
      raise(nameCount, member.nameIndexB);
      for (const CatalogElementRow& element : member.elements) {
        put32(elements, element.value0);
        put32(elements, pool.add(element.text));
        put32(elements, element.value1);
        put16(elements, element.value2);
        put8(elements, element.attr0);
        put8(elements, 0);  // side
        ++elementCount;
      }
      ++memberCount;
    }
  }

  const Bytes* blocks[] = {&items, &stats, &entries, &groups, &members, &elements, &pool.bytes()};
  uint32_t offsets[7];
  uint32_t at = 80;
  for (int i = 0; i < 7; ++i) {
    offsets[i] = at;
    at += uint32_t(blocks[i]->size());
  }
  Bytes out;
  out.reserve(at);
  out.insert(out.end(), {'V', 'G', 'C', '1'});
  put32(out, 1);
  put32(out, uint32_t(source.items.size()));
  put32(out, statsCount);
  put32(out, uint32_t(source.entries.size()));
  put32(out, uint32_t(source.groups.size()));
  put32(out, memberCount);
  put32(out, elementCount);
  put32(out, nameCount);
  put32(out, iconCount);
  for (uint32_t offset : offsets) put32(out, offset);
  put32(out, uint32_t(pool.bytes().size()));
  put32(out, 0);  // no class table
  put32(out, 0);
  for (const Bytes* block : blocks) out.insert(out.end(), block->begin(), block->end());
  return out;
}

std::vector<uint8_t> encodeNamePack(const std::vector<std::string>& names) {
  Bytes out;
  size_t total = 0;
  for (const std::string& name : names) total += name.size();
  out.reserve(12 + 4 * names.size() + total);
  out.insert(out.end(), {'V', 'N', 'M', '1'});
  put32(out, uint32_t(names.size()));
  uint32_t running = 0;
  for (const std::string& name : names) {
    put32(out, running);
    running += uint32_t(name.size());
  }
  put32(out, running);
  for (const std::string& name : names) out.insert(out.end(), name.begin(), name.end());
  return out;
}

std::vector<uint8_t> encodeIconPack(const std::vector<std::vector<uint8_t>>& icons) {
  Bytes out;
  out.reserve(16 + icons.size() * kIconPackBytesPerIcon);
  out.insert(out.end(), {'V', 'I', 'A', '1'});
  put32(out, uint32_t(icons.size()));
  put32(out, kIconPackEdge);
  put32(out, 1);
  for (const std::vector<uint8_t>& icon : icons) {
    const size_t kept = std::min(icon.size(), kIconPackBytesPerIcon);
    out.insert(out.end(), icon.begin(), icon.begin() + std::ptrdiff_t(kept));
    out.insert(out.end(), kIconPackBytesPerIcon - kept, 0);
  }
  return out;
}

}  // namespace vantrel::game
