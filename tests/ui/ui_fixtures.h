// Shared pieces of the UI integration tests: a log capture, synthetic packs
// (VHA1, VSK1, VMT1) with solid ETC2 blocks, a temporary folder, a no-op
// renderer with its submit log, and a classic skin pack and web tile source
// double.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assets/cook/web_tile_source.h"
#include "gfx/gfx.h"
#include "rml/core.h"
#include "rml/interfaces.h"
#include "ui/src/integration/classic_texture_pack.h"

namespace vantrel::ui::test {

// Collects what goes through the UI library's log while it lives.
class LogCapture : public rml::SystemInterface {
 public:
  LogCapture() { rml::SetSystemInterface(this); }
  ~LogCapture() override { rml::SetSystemInterface(nullptr); }
  bool LogMessage(rml::LogType type, const std::string& message) override {
    lines.push_back({type, message});
    return true;
  }
  size_t count(const std::string& text) const {
    size_t n = 0;
    for (const auto& [type, line] : lines) n += line.find(text) != std::string::npos;
    return n;
  }
  std::vector<std::pair<rml::LogType, std::string>> lines;
};

inline void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
inline void set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

// An ETC2 RGB block of one colour: individual mode with 4-bit channels, every
// pixel on the smallest modifier, so it decodes to (17 c + 2) per channel.
inline std::array<uint8_t, 8> solidEtc2Block(uint8_t r4, uint8_t g4, uint8_t b4) {
  return {uint8_t(r4 << 4 | r4), uint8_t(g4 << 4 | g4), uint8_t(b4 << 4 | b4), 0, 0, 0, 0, 0};
}
// The colour solidEtc2Block decodes to.
inline uint32_t solidEtc2Colour(uint8_t r4, uint8_t g4, uint8_t b4) {
  auto c = [](uint8_t v) { return uint32_t(std::min(255, v * 17 + 2)); };
  return c(r4) << 16 | c(g4) << 8 | c(b4);
}
// An ETC2 texture of w x h texels (whole blocks) in one colour; with alpha,
// ETC2 RGBA with an EAC block of constant alpha first in every block.
inline std::vector<uint8_t> solidEtc2(uint32_t w, uint32_t h, uint8_t r4, uint8_t g4, uint8_t b4,
                                      int alpha = -1) {
  std::vector<uint8_t> out;
  const auto rgb = solidEtc2Block(r4, g4, b4);
  for (uint32_t i = 0; i < ((w + 3) / 4) * ((h + 3) / 4); ++i) {
    if (alpha >= 0) {
      const uint8_t eac[8] = {uint8_t(alpha), 0, 0, 0, 0, 0, 0, 0};  // multiplier 0: the base everywhere
      out.insert(out.end(), eac, eac + 8);
    }
    out.insert(out.end(), rgb.begin(), rgb.end());
  }
  return out;
}

struct VhaPicture {
  std::string name;
  uint32_t width = 0, height = 0, textureWidth = 0, textureHeight = 0;
  std::vector<uint8_t> data;
};
// A VHA1 pack: header, table, then each picture's data in order.
inline std::vector<uint8_t> makeVha(const std::vector<VhaPicture>& pictures) {
  std::vector<uint8_t> out = {'V', 'H', 'A', '1'};
  const uint32_t count = uint32_t(pictures.size());
  put32(out, count);
  put32(out, count * 68);
  put32(out, count * 68 + 16);
  uint32_t offset = 0;
  for (const VhaPicture& p : pictures) {
    std::string name = p.name.substr(0, 40);
    name.resize(40, '\0');
    out.insert(out.end(), name.begin(), name.end());
    for (uint32_t v :
         {p.width, p.height, p.textureWidth, p.textureHeight, offset, uint32_t(p.data.size()), 0u})
      put32(out, v);
    offset += uint32_t(p.data.size());
  }
  for (const VhaPicture& p : pictures) out.insert(out.end(), p.data.begin(), p.data.end());
  return out;
}

struct VskPicture {
  std::string name;
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
};
// A VSK1 pack: the headers, then the pixels of each picture in order.
inline std::vector<uint8_t> makeVsk(const std::vector<VskPicture>& pictures) {
  std::vector<uint8_t> out = {'V', 'S', 'K', '1'};
  put32(out, uint32_t(pictures.size()));
  size_t headers = 8;
  for (const VskPicture& p : pictures) headers += 14 + p.name.size();
  uint32_t offset = uint32_t(headers);
  for (const VskPicture& p : pictures) {
    put16(out, uint16_t(p.name.size()));
    out.insert(out.end(), p.name.begin(), p.name.end());
    put32(out, p.width);
    put32(out, p.height);
    put32(out, offset);
    offset += uint32_t(p.rgba.size());
  }
  for (const VskPicture& p : pictures) out.insert(out.end(), p.rgba.begin(), p.rgba.end());
  return out;
}
inline std::vector<uint8_t> solidRgba(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b,
                                      uint8_t a = 255) {
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < w * h; ++i) out.insert(out.end(), {r, g, b, a});
  return out;
}

struct VmtTile {
  uint8_t x = 0, y = 0;
  std::vector<uint8_t> bytes;
};
// A VMT1 table with the index in the order given; the data base follows the index.
inline std::vector<uint8_t> makeVmt(uint32_t edge, const std::vector<VmtTile>& tiles) {
  std::vector<uint8_t> out = {'V', 'M', 'T', '1'};
  put32(out, uint32_t(tiles.size()));
  put32(out, edge);
  put32(out, uint32_t(16 + 8 * tiles.size()));
  uint32_t offset = 0;
  for (const VmtTile& t : tiles) {
    out.insert(out.end(), {t.x, t.y, 0, 0});
    put32(out, offset);
    offset += uint32_t(t.bytes.size());
  }
  for (const VmtTile& t : tiles) out.insert(out.end(), t.bytes.begin(), t.bytes.end());
  return out;
}

// A folder of its own under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& relative) const { return (path_ / relative).string(); }
  // Writes bytes or text to a file below the folder (parent folders made).
  void write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  void write(const std::string& relative, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

// The no-op renderer with its submit log on.
void startNoopRenderer(uint32_t width = 800, uint32_t height = 600);

// The classic skin pack of the desktop layout, with chosen answers.
class ClassicPackDouble : public ClassicTexturePack {
 public:
  struct Picture {
    ClassicTextureEntry entry;
    bool decodes = true;
    ClassicTextureUpload upload;
  };
  const ClassicTextureEntry* find(std::string_view name) override {
    auto it = pictures.find(std::string(name));
    return it == pictures.end() ? nullptr : &it->second.entry;
  }
  bool decodeEntry(const ClassicTextureEntry& entry, ClassicTextureUpload& out) override {
    for (auto& [name, p] : pictures)
      if (&p.entry == &entry) {
        if (!p.decodes) return false;
        out = p.upload;
        return true;
      }
    return false;
  }
  uint32_t pictureCount() const override { return count; }
  // A picture of w x h RGBA8 pixels of one colour.
  void add(const std::string& name, uint32_t w, uint32_t h, uint32_t format = 16) {
    Picture& p = pictures[name];
    p.entry = {w, h, format, 0, nullptr, 128 + w * h * 4};
    p.upload.pixels = std::vector<uint8_t>(size_t(w) * h * 4, 0x80);
  }
  std::map<std::string, Picture> pictures;
  uint32_t count = 0;
};

// A web tile source answering the tiles it holds, per layer.
class WebTilesDouble : public cook::WebTileSource {
 public:
  bool hasTile(int layer, int x, int y) override { return tiles.count({layer, x, y}) != 0; }
  bool readTile(int layer, int x, int y, std::vector<uint8_t>& bytes) override {
    auto it = tiles.find({layer, x, y});
    if (it == tiles.end()) return false;
    bytes = it->second;
    ++reads;
    return true;
  }
  uint32_t generation() override { return revision; }
  std::map<std::array<int, 3>, std::vector<uint8_t>> tiles;
  uint32_t revision = 1;
  int reads = 0;
};

}  // namespace vantrel::ui::test
