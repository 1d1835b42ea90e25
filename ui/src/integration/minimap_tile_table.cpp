#include "ui/src/integration/minimap_tile_table.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "assets/cook/web_tile_source.h"
#include "game/data/packs.h"

namespace vantrel::ui {

MinimapTileTable* fieldTileTable = nullptr;
MinimapTileTable* worldTileTable = nullptr;
MinimapTileTable* dungeonTileTable = nullptr;
MinimapTileTable* dungeonPreviewTileTable = nullptr;
cook::WebTileSource* webTileSource = nullptr;

namespace {
constexpr uint32_t kDefaultEdge = 128;
constexpr size_t kHeaderBytes = 16;
constexpr size_t kEntryBytes = 8;

bool inRange(int x, int y) {
  return x >= 0 && y >= 0 && x <= 255 && y <= 255;
}
}  // namespace

int webTileLayerOf(const MinimapTileTable* table) {
  if (!webTileSource || !table) return -1;
  if (table == fieldTileTable) return 0;
  if (table == worldTileTable) return 1;
  return -1;
}

MinimapTileTable::~MinimapTileTable() {
  close();
  for (MinimapTileTable** current :
       {&fieldTileTable, &worldTileTable, &dungeonTileTable, &dungeonPreviewTileTable})
    if (*current == this) *current = nullptr;
}

void MinimapTileTable::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  index_.clear();
  edge_ = 0;
  dataBase_ = 0;
  fileSize_ = 0;
}

bool MinimapTileTable::open(const std::string& path) {
  close();
  file_ = std::fopen(path.c_str(), "rbe");
  if (!file_) return false;
  struct stat st {};
  if (::fstat(fileno(file_), &st) == 0 && st.st_size > 0) fileSize_ = uint64_t(st.st_size);
  uint8_t header[kHeaderBytes];
  if (std::fread(header, 1, sizeof header, file_) != sizeof header || std::memcmp(header, "VMT1", 4) != 0) {
    close();
    return false;
  }
  const uint32_t count = game::packU32(header + 4);
  const uint32_t edge = game::packU32(header + 8);
  if (edge == 0 || edge % 4 != 0 || count > kMaxEntries) {
    close();
    return false;
  }
  std::vector<uint8_t> raw(size_t(count) * kEntryBytes);
  if (!raw.empty() && std::fread(raw.data(), 1, raw.size(), file_) != raw.size()) {
    close();
    return false;
  }
  edge_ = edge;
  dataBase_ = game::packU32(header + 12);
  index_.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = raw.data() + size_t(i) * kEntryBytes;
    index_[i] = {e[0], e[1], game::packU32(e + 4)};
  }
  return count > 0;
}

const MinimapTileTable::Entry* MinimapTileTable::findEntry(int x, int y) const {
  // The index is sorted by (y, x); an unsorted one simply misses tiles.
  auto it =
      std::lower_bound(index_.begin(), index_.end(), std::make_pair(y, x),
                       [](const Entry& e, auto key) { return std::make_pair(int(e.y), int(e.x)) < key; });
  return it != index_.end() && it->x == x && it->y == y ? &*it : nullptr;
}

bool MinimapTileTable::webAllowed() const {
  return edge_ == 0 || edge_ == kDefaultEdge;
}

bool MinimapTileTable::hasTile(int x, int y) const {
  if (!inRange(x, y)) return false;
  if (findEntry(x, y)) return true;
  const int layer = webTileLayerOf(this);
  return layer >= 0 && webAllowed() && webTileSource->hasTile(layer, x, y);
}

bool MinimapTileTable::needsWebTile(int x, int y) const {
  return webTileSource && (this == fieldTileTable || this == worldTileTable) && inRange(x, y) &&
         !findEntry(x, y);
}

bool MinimapTileTable::readTile(int x, int y, std::vector<uint8_t>& bytes) const {
  if (!inRange(x, y)) return false;
  if (const Entry* entry = file_ ? findEntry(x, y) : nullptr) {
    const uint64_t blocks = (edge_ ? edge_ : kDefaultEdge) / 4;
    const uint64_t tileBytes = blocks * blocks * 8;
    const uint64_t at = uint64_t(dataBase_) + entry->offset;
    // A tile that would pass the end of the file cannot be read whole: answer
    // so before making room for it (the edge comes from the file and may be huge).
    if (at > fileSize_ || tileBytes > fileSize_ - at) return false;
    bytes.resize(size_t(tileBytes));
    return fseeko(file_, off_t(at), SEEK_SET) == 0 &&
           std::fread(bytes.data(), 1, bytes.size(), file_) == bytes.size();
  }
  const int layer = webTileLayerOf(this);
  return layer >= 0 && webAllowed() && webTileSource->readTile(layer, x, y, bytes);
}

}  // namespace vantrel::ui
