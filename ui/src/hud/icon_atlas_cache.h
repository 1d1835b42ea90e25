// The UI's icon atlas: a small ETC2A texture divided into square cells that
// holds the icons drawn lately. Icons come from the icon pack (".via") on
// demand; when the cells run out, the cell drawn least recently (never one
// drawn in the current frame) takes the new icon, so an icon's cell can move
// between frames. Two caches exist: the standard one (16 x 16 cells over
// "icons.via") and the HD one (8 x 8 over "icons_hd.via"), reached through
// standardIconAtlas and hdIconAtlas. Main (UI) thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/data/packs.h"
#include "gfx/gfx.h"

namespace vantrel::ui {

struct IconAtlasStats {
  uint32_t cells = 0;
  uint32_t occupied = 0;
  uint32_t recent = 0;  // drawn in this or the previous frame
  uint32_t uploads = 0;
  uint32_t evictions = 0;
  uint32_t skips = 0;
  uint64_t texels = 0;
};

class IconAtlasCache {
 public:
  static constexpr uint32_t kNoIcon = 0xFFFFFFFFu;
  static constexpr uint32_t kDefaultIconSize = 36;

  IconAtlasCache() = default;
  ~IconAtlasCache();
  IconAtlasCache(const IconAtlasCache&) = delete;
  IconAtlasCache& operator=(const IconAtlasCache&) = delete;

  // Creates the empty texture and the grid and installs this cache as the
  // standard or HD atlas. False (and disabled) for a null or empty pack, a
  // count of 0, a renderer that cannot sample ETC2A, or a failed texture.
  bool init(const game::IconAtlas* pack, uint32_t columns, uint32_t rows, bool hd);
  // Clears the global pointer that points here, destroys the texture and the grid.
  void release();
  // The frame boundary: the UI core calls it once per UI frame.
  void beginFrame() { ++frame_; }
  // The cell holding the icon, uploading it when needed and marking it as
  // drawn in this frame; -1 when disabled, for id -1, for an icon the pack
  // does not hold, or when every cell is in use in this frame.
  int32_t cellFor(uint32_t icon);
  // The cell's texture rectangle, inset by 2 texels on every side.
  void cellUv(int32_t cell, float& u0, float& v0, float& u1, float& v1) const;
  IconAtlasStats stats() const;

  bool enabled() const { return enabled_; }
  bool hd() const { return hd_; }
  const game::IconAtlas* pack() const { return pack_; }
  gfx::TextureHandle texture() const { return texture_; }
  uint32_t columns() const { return columns_; }
  uint32_t rows() const { return rows_; }
  uint32_t iconSize() const;
  uint64_t frame() const { return frame_; }
  uint32_t misses() const { return misses_; }
  // Whether the pack holds the icon.
  bool holds(uint32_t icon) const;
  // HD only: one byte per icon id, non-zero when the icon may be served from
  // here; empty means every icon of the pack.
  std::vector<uint8_t> availability;
  bool available(uint32_t icon) const {
    return availability.empty() || (icon < availability.size() && availability[icon] != 0);
  }

 private:
  struct Cell {
    uint32_t icon = kNoIcon;
    uint64_t lastUsed = 0;
  };

  bool hd_ = false;
  const game::IconAtlas* pack_ = nullptr;
  gfx::TextureHandle texture_;
  uint32_t columns_ = 0;
  uint32_t rows_ = 0;
  uint64_t frame_ = 0;
  bool enabled_ = false;
  std::vector<Cell> cells_;
  std::unordered_map<uint32_t, uint32_t> cellOfIcon_;
  uint32_t uploads_ = 0;
  uint32_t evictions_ = 0;
  uint32_t skips_ = 0;
  uint32_t misses_ = 0;
};

// Whether the UI core creates the HD cache: not when VANTREL_HDICONS is set
// and starts with "0".
bool hdIconAtlasWanted();

// The initialised caches, or null when absent.
extern IconAtlasCache* standardIconAtlas;
extern IconAtlasCache* hdIconAtlas;

}  // namespace vantrel::ui
