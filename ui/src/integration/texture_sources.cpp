// The render interface's textures: the source schemes of LoadTexture, texture
// creation and release, the installed atlases, dynamic images and cover pictures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gfx/math.h"
#include "rml/log.h"
#include "ui/src/integration/classic_texture_pack.h"
#include "ui/src/integration/hud_art_pack.h"
#include "ui/src/integration/minimap_tile_table.h"
#include "ui/src/integration/render_interface.h"
#include "ui/src/integration/skin_image_pack.h"
#include "ui/src/integration/texture_hooks.h"

namespace vantrel::ui {
namespace {

constexpr std::string_view kIconAtlas = "vantrel:icon-atlas";
constexpr std::string_view kIconAtlasGray = "vantrel:icon-atlas-gray:";
constexpr std::string_view kPoint = ":point";
constexpr std::string_view kSmooth = ":smooth";
constexpr std::string_view kAdd = ":add";

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a decimal number the way C's "%d" does (leading white space, a sign,
// digits), saturating instead of overflowing; false when no digit follows.
bool scanInt(std::string_view& text, int& out) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t digits = i;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(1) << 32);
  if (i == digits) return false;
  value = negative ? -value : value;
  out = int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  text.remove_prefix(i);
  return true;
}

bool scanChar(std::string_view& text, char c) {
  if (text.empty() || text[0] != c) return false;
  text.remove_prefix(1);
  return true;
}

// "x,y" as "%d,%d" reads it (anything after the two numbers is ignored).
bool scanTile(std::string_view text, int& x, int& y) {
  return scanInt(text, x) && scanChar(text, ',') && scanInt(text, y);
}

bool sideFits(uint32_t side) {
  return side > 0 && side <= gfx::getCaps()->limits.maxTextureSize;
}

}  // namespace

rml::TextureHandle BgfxRenderInterface::recordTexture(gfx::TextureHandle handle, uint32_t bytes) {
  if (!gfx::isValid(handle)) return 0;
  ++stats_.liveTextures;
  stats_.textureBytes += bytes;
  if (textureBytes_.size() <= handle.idx) textureBytes_.resize(size_t(handle.idx) + 1, 0);
  textureBytes_[handle.idx] = bytes;
  return rml::TextureHandle(handle.idx) + 1;
}

void BgfxRenderInterface::releaseOwned(gfx::TextureHandle handle) {
  if (!gfx::isValid(handle)) return;
  stats_.liveTextures = std::max(0, stats_.liveTextures - 1);
  if (handle.idx < textureBytes_.size()) {
    stats_.textureBytes -= std::min<uint64_t>(stats_.textureBytes, textureBytes_[handle.idx]);
    textureBytes_[handle.idx] = 0;
  }
  gfx::destroy(handle);
}

uint32_t BgfxRenderInterface::textureByteSize(uint16_t index) const {
  return index < textureBytes_.size() ? textureBytes_[index] : 0;
}

rml::TextureHandle BgfxRenderInterface::createRgbaTexture(std::span<const uint8_t> pixels, uint32_t width,
                                                          uint32_t height, bool point) {
  // Sides above the renderer's maximum are refused, never cut to 16 bits.
  if (!ready_ || !sideFits(width) || !sideFits(height)) return 0;
  const uint64_t bytes = uint64_t(width) * height * 4;
  if (pixels.size() < bytes) return 0;
  const gfx::TextureHandle handle = adaptedCreateTexture2D(
      uint16_t(width), uint16_t(height), false, 1, gfx::TextureFormat::rgba8,
      point ? kPointSampler : kLinearSampler, gfx::copy(pixels.data(), uint32_t(bytes)));
  return recordTexture(handle, uint32_t(bytes));
}

rml::TextureHandle BgfxRenderInterface::createEtc2Texture(std::span<const uint8_t> data, uint32_t width,
                                                          uint32_t height, uint32_t byteSize, bool hasAlpha) {
  if (!ready_ || !sideFits(width) || !sideFits(height) || data.size() < byteSize) return 0;
  const gfx::TextureFormat format = hasAlpha ? gfx::TextureFormat::etc2a : gfx::TextureFormat::etc2;
  if (!adaptedIsTextureValid(0, false, 1, format, kLinearSampler)) return 0;
  const gfx::TextureHandle handle = adaptedCreateTexture2D(
      uint16_t(width), uint16_t(height), false, 1, format, kLinearSampler, gfx::copy(data.data(), byteSize));
  return recordTexture(handle, byteSize);
}

rml::TextureHandle BgfxRenderInterface::GenerateTexture(std::span<const uint8_t> bytes,
                                                        rml::Vector2i dimensions) {
  if (dimensions.x <= 0 || dimensions.y <= 0) return 0;
  if (bytes.size() < uint64_t(dimensions.x) * uint64_t(dimensions.y) * 4) return 0;
  return createRgbaTexture(bytes, uint32_t(dimensions.x), uint32_t(dimensions.y), false);
}

void BgfxRenderInterface::ReleaseTexture(rml::TextureHandle texture) {
  if (!ready_ || texture == 0) return;
  const uint64_t low = texture & 0xFFFFF;
  if (low == kPreviewHandle || low == kIconAtlasHandle || low == kHdIconAtlasHandle) return;
  const uint16_t index = uint16_t((texture - 1) & 0xFFFF);
  for (const Atlas* installed : {&iconAtlas_, &hdIconAtlas_, &preview_})
    if (gfx::isValid(installed->handle) && installed->handle.idx == index) return;
  for (const Retired& r : retiredPreviews_)
    if (r.index == index && frame_ - r.frame < kRetiredPreviewFrames) return;
  releaseOwned(gfx::TextureHandle{index});
}

void BgfxRenderInterface::setIconAtlas(gfx::TextureHandle handle, uint32_t width, uint32_t height) {
  iconAtlas_ = gfx::isValid(handle) ? Atlas{handle, width, height} : Atlas{};
}

void BgfxRenderInterface::setHdIconAtlas(gfx::TextureHandle handle, uint32_t width, uint32_t height) {
  hdIconAtlas_ = gfx::isValid(handle) ? Atlas{handle, width, height} : Atlas{};
}

void BgfxRenderInterface::setPreviewTexture(gfx::TextureHandle handle, uint32_t width, uint32_t height) {
  if (gfx::isValid(preview_.handle) && !(preview_.handle == handle))
    retiredPreviews_.push_back({preview_.handle.idx, frame_});
  preview_ = gfx::isValid(handle) ? Atlas{handle, width, height} : Atlas{};
}

rml::TextureHandle BgfxRenderInterface::LoadTexture(rml::Vector2i& dimensions, const std::string& source) {
  std::string_view src = source;
  const bool hd = src.starts_with("hd!");
  if (hd) {
    src.remove_prefix(3);
    if (!gfx::isValid(hdIconAtlas_.handle)) return 0;
  }
  const Atlas& atlas = hd ? hdIconAtlas_ : iconAtlas_;
  const uint64_t atlasHandle = hd ? kHdIconAtlasHandle : kIconAtlasHandle;
  const bool haveAtlas = gfx::isValid(atlas.handle);
  const rml::Vector2i atlasSize{int(atlas.width), int(atlas.height)};

  // Forms whose object is missing fall through to the next form.
  if (haveAtlas && src == kIconAtlas) {
    dimensions = atlasSize;
    return atlasHandle;
  }
  if (haveAtlas && src.size() == kIconAtlas.size() + kPoint.size() && src.starts_with(kIconAtlas) &&
      src.ends_with(kPoint)) {
    dimensions = atlasSize;
    return atlasHandle | kPointBit;
  }
  if (haveAtlas && src.starts_with(kIconAtlasGray)) {
    std::string_view number = src.substr(kIconAtlasGray.size());
    int gray = 0;
    if (!scanInt(number, gray)) gray = 0;  // atoi: no number reads as 0
    gray = std::clamp(gray, 0, 100);
    dimensions = atlasSize;
    return atlasHandle | (uint64_t(gray) << kGrayShift) | (src.ends_with(kPoint) ? kPointBit : 0);
  }
  if (src == "vantrel:preview" && gfx::isValid(preview_.handle)) {
    dimensions = {int(preview_.width), int(preview_.height)};
    return kPreviewHandle;
  }
  if (src.starts_with("vantrel:dyn:")) {
    auto it = dynImages_.find(src.substr(12));
    if (it != dynImages_.end() && !it->second.pixels.empty()) {
      dimensions = {int(it->second.width), int(it->second.height)};
      return createRgbaTexture(it->second.pixels, it->second.width, it->second.height, false);
    }
  }
  if (src.starts_with("vantrel:skin:")) return loadSkinTexture(dimensions, src.substr(13));
  if (src.starts_with("vantrel:hud:") && currentHudArtPack) {
    if (const HudArtEntry* entry = currentHudArtPack->find(src.substr(12))) {
      dimensions = {int(entry->textureWidth), int(entry->textureHeight)};
      return createEtc2Texture({entry->data, entry->size}, entry->textureWidth, entry->textureHeight,
                               entry->size, true);
    }
  }
  for (std::string_view scheme : {"vantrel:wm:", "vantrel:mm:", "vantrel:dm:", "vantrel:dp:"}) {
    if (!src.starts_with(scheme)) continue;
    if (rml::TextureHandle handle = loadTileTexture(dimensions, scheme, src.substr(scheme.size())))
      return handle;
  }
  rml::logMessage(rml::LogType::Warning, "UI: LoadTexture(%s) is not supported", source.c_str());
  return 0;
}

rml::TextureHandle BgfxRenderInterface::loadTileTexture(rml::Vector2i& dimensions, std::string_view scheme,
                                                        std::string_view rest) {
  MinimapTileTable* table = nullptr;
  int x = 0, y = 0, floor = 0;
  if (scheme == "vantrel:wm:" || scheme == "vantrel:mm:") {
    table = scheme == "vantrel:wm:" ? worldTileTable : fieldTileTable;
    if (!scanTile(rest, x, y)) return 0;
  } else {
    // "%*d:%d,%d": the floor number only makes the source text unique per floor.
    table = scheme == "vantrel:dm:" ? dungeonTileTable : dungeonPreviewTileTable;
    if (!scanInt(rest, floor) || !scanChar(rest, ':') || !scanTile(rest, x, y)) return 0;
  }
  if (!table || !table->readTile(x, y, tileBytes_)) return 0;
  const uint32_t edge = table->edge() ? table->edge() : 128;
  rml::TextureHandle handle = createEtc2Texture(tileBytes_, edge, edge, uint32_t(tileBytes_.size()), false);
  if (handle) dimensions = {int(edge), int(edge)};
  return handle;
}

rml::TextureHandle BgfxRenderInterface::loadSkinTexture(rml::Vector2i& dimensions, std::string_view name) {
  bool smooth = false, additive = false;
  for (bool stripped = true; stripped;) {
    stripped = false;
    if (name.size() > kSmooth.size() && name.ends_with(kSmooth)) {
      name.remove_suffix(kSmooth.size());
      smooth = stripped = true;
    } else if (name.size() > kAdd.size() && name.ends_with(kAdd)) {
      name.remove_suffix(kAdd.size());
      additive = stripped = true;
    }
  }
  const uint32_t sampler = smooth ? kLinearSampler : kPointSampler;
  const uint64_t blendBit = additive ? kAdditiveBit : 0;
  const std::string picture(name);
  char reason[160] = "no PC skin pack";

  // The desktop layout's classic pack first.
  if (ClassicTexturePack* classic = ClassicTexturePack::current) {
    const ClassicTextureEntry* entry = classic->find(picture);
    ClassicTextureUpload upload;
    if (!entry) {
      std::snprintf(reason, sizeof reason, "not in the PC skin (%u pictures)", classic->pictureCount());
    } else if (!classic->decodeEntry(*entry, upload) || entry->width == 0 || entry->height == 0 ||
               upload.bytes().empty()) {
      std::snprintf(reason, sizeof reason, "PC skin %ux%u fmt %u size %u: not decoded", entry->width,
                    entry->height, entry->format, entry->size);
    } else {
      gfx::TextureHandle handle;
      if (ready_ && sideFits(entry->width) && sideFits(entry->height) &&
          adaptedIsTextureValid(0, false, 1, upload.format, sampler)) {
        const std::span<const uint8_t> bytes = upload.bytes();
        handle =
            adaptedCreateTexture2D(uint16_t(entry->width), uint16_t(entry->height), false, 1, upload.format,
                                   sampler, gfx::copy(bytes.data(), uint32_t(bytes.size())));
      }
      if (gfx::isValid(handle)) {
        dimensions = {int(entry->width), int(entry->height)};
        return recordTexture(handle, uint32_t(upload.bytes().size())) | blendBit;
      }
      std::snprintf(reason, sizeof reason,
                    "PC skin %ux%u fmt %u -> bgfx %d: texture not created (bgfx textures %u)", entry->width,
                    entry->height, entry->format, int(upload.format), unsigned(gfx::getStats()->numTextures));
    }
  }
  // Then the touch skin pack.
  if (const SkinImage* image = currentSkinPack ? currentSkinPack->find(picture) : nullptr) {
    dimensions = {int(image->width), int(image->height)};
    const size_t bytes = size_t(image->width) * image->height * 4;
    const rml::TextureHandle handle =
        image->pixels ? createRgbaTexture({image->pixels, bytes}, image->width, image->height, !smooth) : 0;
    if (handle == 0) {
      rml::logMessage(rml::LogType::Warning, "UI: skin %s: touch skin texture not created (%s)",
                      picture.c_str(), reason);
      return 0;
    }
    return handle | blendBit;
  }
  rml::logMessage(rml::LogType::Warning, "UI: skin %s: %s; not in the touch skin%s", picture.c_str(), reason,
                  currentSkinPack ? "" : " (no touch skin pack)");
  return 0;
}

void BgfxRenderInterface::setDynImage(const std::string& name, uint32_t width, uint32_t height,
                                      std::span<const uint8_t> rgba) {
  const uint64_t bytes = uint64_t(width) * height * 4;
  if (width == 0 || height == 0 || width > kMaxDynImageSide || height > kMaxDynImageSide ||
      rgba.size() < bytes) {
    if (refusedDynImages_.insert(name).second)
      rml::logMessage(rml::LogType::Warning, "UI: dynamic image %s refused: %ux%u with %zu bytes",
                      name.c_str(), width, height, rgba.size());
    return;
  }
  DynImage& image = dynImages_[name];
  image.width = width;
  image.height = height;
  image.pixels.resize(bytes);
  for (size_t i = 0; i < bytes; i += 4) {
    const uint32_t a = rgba[i + 3];
    image.pixels[i] = uint8_t(rgba[i] * a / 255);
    image.pixels[i + 1] = uint8_t(rgba[i + 1] * a / 255);
    image.pixels[i + 2] = uint8_t(rgba[i + 2] * a / 255);
    image.pixels[i + 3] = uint8_t(a);
  }
}

void BgfxRenderInterface::releaseNamedTexture(std::string_view name) {
  if (auto it = dynImages_.find(name); it != dynImages_.end()) dynImages_.erase(it);
  releaseCoverTexture(name);
}

const DynImage* BgfxRenderInterface::dynImage(std::string_view name) const {
  auto it = dynImages_.find(name);
  return it == dynImages_.end() ? nullptr : &it->second;
}

void BgfxRenderInterface::releaseCoverTexture(std::string_view name) {
  auto it = coverTextures_.find(name);
  if (it == coverTextures_.end()) return;
  releaseOwned(it->second.handle);
  coverTextures_.erase(it);
}

void BgfxRenderInterface::drawCoverImage(gfx::ViewId view, uint32_t width, uint32_t height,
                                         const std::string& name, float anchor) {
  if (!ready_ || suppressed_ || width == 0 || height == 0) return;
  float proj[16];
  gfx::math::mtxOrtho(proj, 0, float(width), float(height), 0, 0, 1, 0, gfx::getCaps()->homogeneousDepth);
  gfx::setViewMode(view, gfx::ViewMode::sequential);
  gfx::setViewRect(view, 0, 0, uint16_t(std::min<uint32_t>(width, 0xFFFF)),
                   uint16_t(std::min<uint32_t>(height, 0xFFFF)));
  gfx::setViewTransform(view, nullptr, proj);
  gfx::setViewClear(view, gfx::kClearColor | gfx::kClearDepth, 0x000000FF, 1.0f, 0);
  gfx::touch(view);

  auto cover = coverTextures_.find(name);
  if (cover == coverTextures_.end() || !gfx::isValid(cover->second.handle)) {
    auto image = dynImages_.find(name);
    if (image == dynImages_.end() || image->second.pixels.empty()) return;
    const rml::TextureHandle made =
        createRgbaTexture(image->second.pixels, image->second.width, image->second.height, false);
    if (made == 0) return;
    cover = coverTextures_
                .insert_or_assign(name, CoverTexture{gfx::TextureHandle{uint16_t(made - 1)},
                                                     image->second.width, image->second.height})
                .first;
    // The texture holds the picture now; the image entry stays, empty.
    image->second.pixels.clear();
    image->second.pixels.shrink_to_fit();
  }
  if (gfx::availTransientVertexBuffer(6, layout_) < 6) return;
  const CoverTexture& t = cover->second;
  const float tw = float(t.width), th = float(t.height), w = float(width), h = float(height);
  const float scale = std::max(h / th, w / tw);
  const float a = std::clamp(anchor, 0.0f, 1.0f);
  const float u0 = (tw - w / scale) * 0.5f / tw, u1 = u0 + w / scale / tw;
  const float v0 = (th - h / scale) * a / th, v1 = v0 + h / scale / th;
  const rml::Vertex quad[6] = {
      {{0, 0}, {255, 255, 255, 255}, {u0, v0}}, {{w, 0}, {255, 255, 255, 255}, {u1, v0}},
      {{w, h}, {255, 255, 255, 255}, {u1, v1}}, {{0, 0}, {255, 255, 255, 255}, {u0, v0}},
      {{w, h}, {255, 255, 255, 255}, {u1, v1}}, {{0, h}, {255, 255, 255, 255}, {u0, v1}},
  };
  gfx::TransientVertexBuffer tvb;
  gfx::allocTransientVertexBuffer(&tvb, 6, layout_);
  if (!tvb.data) return;
  std::memcpy(tvb.data, quad, sizeof quad);
  gfx::setVertexBuffer(0, &tvb);
  gfx::setTexture(0, sampler_, t.handle);
  const float noGray[4] = {0, 0, 0, 0};
  gfx::setUniform(gray_, noGray);
  gfx::setState(gfx::kStateWriteRgb | gfx::kStateWriteA);
  gfx::submit(view, program_, 0, gfx::kDiscardAll);
}

}  // namespace vantrel::ui
