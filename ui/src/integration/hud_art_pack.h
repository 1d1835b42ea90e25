// The HUD art pack ("hud/art.vha" below the UI data folder, format VHA1): many
// small ETC2 RGBA textures indexed by name, read whole into memory. Entries
// point into the loaded bytes; the render interface makes textures from them
// for "vantrel:hud:" sources and the combat numbers.
//
// VHA1, little-endian 32-bit fields: header "VHA1", count, table size (count x
// 68), data offset (table size + 16); then count entries of 68 bytes: a name of
// up to 40 bytes padded with NULs, width, height, texture width, texture
// height, offset (from the data offset), size, reserved. A picture fills the
// top-left width x height texels of its texture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/data/catalog.h"

namespace vantrel::ui {

struct HudArtEntry {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t textureWidth = 0;
  uint32_t textureHeight = 0;
  const uint8_t* data = nullptr;  // into the pack's bytes
  uint32_t size = 0;
};

class HudArtPack {
 public:
  HudArtPack() = default;
  HudArtPack(const HudArtPack&) = delete;
  HudArtPack& operator=(const HudArtPack&) = delete;
  // Clears currentHudArtPack when it points here.
  ~HudArtPack();

  // Replaces the contents with the file; true when at least one entry is indexed.
  bool load(const std::string& path);
  // The same checks on bytes already in memory (taken over by the pack).
  bool loadBytes(std::vector<uint8_t> bytes);
  // The entry of that exact (case-sensitive) name, or null; valid until the
  // next load or the pack's destruction.
  const HudArtEntry* find(std::string_view name) const;
  size_t size() const { return entries_.size(); }

 private:
  void clear();

  std::vector<uint8_t> bytes_;
  std::unordered_map<std::string, HudArtEntry, game::Fnv1a64, std::equal_to<>> entries_;
};

// The pack in use, or null (a pack without pictures). Main thread.
extern HudArtPack* currentHudArtPack;

}  // namespace vantrel::ui
