// Map tile tables (format VMT1): the field minimap ("minimap.vmt"), the world
// map ("worldmap.vmt") and the dungeon floors. A table reads its index once,
// keeps its file open and reads single tiles when the render interface makes
// a tile texture. The field and world tables may get tiles from the installed
// web tile source when the file lacks them, or all of them without a file.
//
// VMT1, little-endian: "VMT1", entry count (at most 70000), tile edge (a
// non-zero multiple of 4), data base; then per entry column x (8-bit), row y
// (8-bit), 2 unused bytes and the tile offset from the data base (32-bit),
// sorted by row, then column. A tile is (edge / 4)^2 ETC2 RGB blocks of 8 bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vantrel::cook {
class WebTileSource;
}

namespace vantrel::ui {

class MinimapTileTable {
 public:
  static constexpr uint32_t kMaxEntries = 70000;

  MinimapTileTable() = default;
  MinimapTileTable(const MinimapTileTable&) = delete;
  MinimapTileTable& operator=(const MinimapTileTable&) = delete;
  // Closes the file and clears whichever current-table pointer points here.
  ~MinimapTileTable();

  // Replaces file and index; false (closed) on any header or index problem.
  // With 0 entries the answer is false and the file stays open, index empty.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return file_ != nullptr; }
  // Tile edge in pixels; 0 while closed.
  uint32_t edge() const { return edge_; }
  size_t entryCount() const { return index_.size(); }

  // Whether the table (or, for the field and world tables, the web tile
  // source) has tile (x, y); x and y outside 0..255 never.
  bool hasTile(int x, int y) const;
  // Whether (x, y) must come from the web tile source: one is installed, this
  // is the field or world table and its index lacks the tile.
  bool needsWebTile(int x, int y) const;
  // Reads tile (x, y): ((edge or 128) / 4)^2 x 8 bytes from the file, or the
  // web tile source's bytes when the file lacks it.
  bool readTile(int x, int y, std::vector<uint8_t>& bytes) const;

 private:
  struct Entry {
    uint8_t x = 0, y = 0;
    uint32_t offset = 0;
  };
  const Entry* findEntry(int x, int y) const;
  bool webAllowed() const;

  FILE* file_ = nullptr;
  uint32_t edge_ = 0;
  uint32_t dataBase_ = 0;
  uint64_t fileSize_ = 0;
  std::vector<Entry> index_;
};

// The current tables (main thread), each null or owned elsewhere: the field
// minimap ("vantrel:mm:"), the world map ("vantrel:wm:"), the minimap's
// dungeon floor ("vantrel:dm:") and the world map's dungeon floor preview
// ("vantrel:dp:").
extern MinimapTileTable* fieldTileTable;
extern MinimapTileTable* worldTileTable;
extern MinimapTileTable* dungeonTileTable;
extern MinimapTileTable* dungeonPreviewTileTable;
// The installed web tile source, or null.
extern cook::WebTileSource* webTileSource;

// Web layer of a table: 0 for the field table, 1 for the world table, -1 for
// any other or while no web tile source is installed.
int webTileLayerOf(const MinimapTileTable* table);

}  // namespace vantrel::ui
