#include "ui/src/hud/icon_atlas_cache.h"

#include <cstdlib>

#include "rml/log.h"
#include "ui/src/integration/texture_hooks.h"

namespace vantrel::ui {

IconAtlasCache* standardIconAtlas = nullptr;
IconAtlasCache* hdIconAtlas = nullptr;

namespace {

constexpr uint32_t kLoggedMisses = 8;

bool powerOfTwo(uint32_t v) {
  return v != 0 && (v & (v - 1)) == 0;
}

}  // namespace

bool hdIconAtlasWanted() {
  const char* value = std::getenv("VANTREL_HDICONS");
  return !(value && value[0] == '0');
}

IconAtlasCache::~IconAtlasCache() {
  release();
}

uint32_t IconAtlasCache::iconSize() const {
  return pack_ && pack_->iconSize() ? pack_->iconSize() : kDefaultIconSize;
}

bool IconAtlasCache::holds(uint32_t icon) const {
  return pack_ && icon <= 0x7FFFFFFFu && pack_->iconBlocks(int(icon)) != nullptr;
}

bool IconAtlasCache::init(const game::IconAtlas* pack, uint32_t columns, uint32_t rows, bool hd) {
  release();
  if (!pack || pack->count() == 0 || columns == 0 || rows == 0) return false;
  const uint16_t sampleable = gfx::kCapsFormat2D | gfx::kCapsFormat2DEmulated;
  const gfx::Caps* caps = gfx::getCaps();
  if (!caps || (caps->formats[size_t(gfx::TextureFormat::etc2a)] & sampleable) == 0) {
    rml::logMessage(rml::LogType::Warning,
                    "UI: icon atlas disabled, the renderer cannot sample ETC2 textures");
    return false;
  }
  const uint64_t size = pack->iconSize();
  const uint64_t width = columns * size, height = rows * size;
  if (width > caps->limits.maxTextureSize || height > caps->limits.maxTextureSize) return false;
  gfx::TextureHandle texture =
      adaptedCreateTexture2D(uint16_t(width), uint16_t(height), false, 1, gfx::TextureFormat::etc2a,
                             gfx::kSamplerUClamp | gfx::kSamplerVClamp, nullptr);
  if (!gfx::isValid(texture)) return false;
  pack_ = pack;
  texture_ = texture;
  columns_ = columns;
  rows_ = rows;
  cells_.assign(size_t(columns) * rows, Cell{});
  cellOfIcon_.clear();
  frame_ = 1;
  uploads_ = evictions_ = skips_ = 0;
  enabled_ = true;
  hd_ = hd;
  (hd ? hdIconAtlas : standardIconAtlas) = this;
  return true;
}

void IconAtlasCache::release() {
  if (standardIconAtlas == this) standardIconAtlas = nullptr;
  if (hdIconAtlas == this) hdIconAtlas = nullptr;
  if (gfx::isValid(texture_)) gfx::destroy(texture_);
  texture_ = gfx::TextureHandle{};
  cells_.clear();
  cellOfIcon_.clear();
  enabled_ = false;
}

int32_t IconAtlasCache::cellFor(uint32_t icon) {
  if (!enabled_ || icon == kNoIcon) return -1;
  if (auto it = cellOfIcon_.find(icon); it != cellOfIcon_.end()) {
    cells_[it->second].lastUsed = frame_;
    return int32_t(it->second);
  }
  const uint8_t* blocks = icon <= 0x7FFFFFFFu ? pack_->iconBlocks(int(icon)) : nullptr;
  if (!blocks) {
    if (misses_++ < kLoggedMisses)
      rml::logMessage(rml::LogType::Warning, "UI: icon %u is outside icons.via (%u cells)", icon,
                      pack_->count());
    return -1;
  }
  size_t chosen = cells_.size();
  for (size_t i = 0; i < cells_.size(); ++i) {
    const Cell& c = cells_[i];
    if (c.icon == kNoIcon) {
      chosen = i;
      break;
    }
    if (c.lastUsed < frame_ && (chosen == cells_.size() || c.lastUsed < cells_[chosen].lastUsed)) chosen = i;
  }
  if (chosen == cells_.size()) {
    ++skips_;
    if (powerOfTwo(skips_))
      rml::logMessage(rml::LogType::Warning,
                      "UI: icon atlas full (%zu cells in use this frame), icon %u skipped (%u skips)",
                      cells_.size(), icon, skips_);
    return -1;
  }
  Cell& cell = cells_[chosen];
  if (cell.icon != kNoIcon) {
    cellOfIcon_.erase(cell.icon);
    ++evictions_;
  }
  const uint32_t size = pack_->iconSize();
  const uint32_t pitch = size / 4 * 16;
  const uint32_t bytes = pitch * (size / 4);
  adaptedUpdateTexture2D(texture_, 0, 0, uint16_t(size * (chosen % columns_)),
                         uint16_t(size * (chosen / columns_)), uint16_t(size), uint16_t(size),
                         gfx::copy(blocks, bytes), uint16_t(pitch));
  cell.icon = icon;
  cell.lastUsed = frame_;
  cellOfIcon_[icon] = uint32_t(chosen);
  ++uploads_;
  return int32_t(chosen);
}

void IconAtlasCache::cellUv(int32_t cell, float& u0, float& v0, float& u1, float& v1) const {
  const float s = float(iconSize());
  const uint32_t columns = columns_ ? columns_ : 1, rows = rows_ ? rows_ : 1;
  const uint32_t c = cell < 0 ? 0 : uint32_t(cell);
  const float x = float(c % columns) * s, y = float(c / columns) * s;
  const float w = float(columns) * s, h = float(rows) * s;
  u0 = (x + 2) / w;
  v0 = (y + 2) / h;
  u1 = (x + s - 2) / w;
  v1 = (y + s - 2) / h;
}

IconAtlasStats IconAtlasCache::stats() const {
  IconAtlasStats s;
  s.cells = uint32_t(cells_.size());
  for (const Cell& c : cells_) {
    s.occupied += c.icon != kNoIcon;
    s.recent += c.icon != kNoIcon && c.lastUsed + 1 >= frame_;
  }
  s.uploads = uploads_;
  s.evictions = evictions_;
  s.skips = skips_;
  const uint64_t size = iconSize();
  s.texels = uint64_t(columns_) * size * rows_ * size;
  return s;
}

}  // namespace vantrel::ui
