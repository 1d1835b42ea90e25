// The seam through which the map views get tiles that the installed tile
// tables lack: the cook's web tile cache implements it, the minimap and world
// map tables in ui/ ask it. Layer 0 is the field minimap, layer 1 the world map.
#pragma once

#include <cstdint>
#include <vector>

namespace vantrel::cook {

class WebTileSource {
 public:
  virtual ~WebTileSource();
  // Whether the source holds tile (x, y) of the layer.
  virtual bool hasTile(int layer, int x, int y) = 0;
  // Fills `bytes` with the tile's ETC2 data; true only when the cached tile is
  // exactly 8192 bytes (one 128-pixel tile).
  virtual bool readTile(int layer, int x, int y, std::vector<uint8_t>& bytes) = 0;
  // Revision of the tile set; it changes when new web tiles have been fetched.
  // The source re-reads it at most once a second and answers the cached value
  // in between, so callers may ask every frame.
  virtual uint32_t generation() = 0;
};

}  // namespace vantrel::cook
