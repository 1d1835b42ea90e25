#include "rml/text/font_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdlib>

#include "core/text.h"
#include "rml/log.h"

namespace vantrel::rml {

struct FontEngine::Face {
  FT_Face face = nullptr;
  std::vector<uint8_t> memory;  // backing bytes for faces loaded from memory
  std::string family;
  bool italic = false;
  int weight = 400;
  bool fallback = false;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

char32_t nextCodePoint(std::string_view s, size_t& i) {
  return vantrel::decodeUtf8(s, i);
}

FontEngine::FontEngine() {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) logMessage(LogType::Error, "FreeType could not start");
  library_ = lib;
}

FontEngine::~FontEngine() {
  release();
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void FontEngine::release() {
  handles_.clear();
  retired_.clear();
  faces_.clear();
  pages_.clear();
}

size_t FontEngine::faceCount() const { return faces_.size(); }

bool FontEngine::addFace(std::unique_ptr<Face> face, const std::string& family, bool italic, int weight,
                         bool fallback) {
  FT_Face f = face->face;
  if (!FT_IS_SCALABLE(f) && f->num_fixed_sizes == 0) {
    logMessage(LogType::Warning, "font face '%s' has no usable sizes", family.c_str());
    return false;
  }
  face->family = family.empty() && f->family_name ? f->family_name : family;
  for (char& c : face->family) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  face->italic = italic || (f->style_flags & FT_STYLE_FLAG_ITALIC);
  face->weight = weight > 0 ? weight : ((f->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400);
  face->fallback = fallback;
  faces_.push_back(std::move(face));
  // Handles made before may now resolve to a better face.
  for (auto& [key, handle] : handles_) retired_.push_back(std::move(handle));
  handles_.clear();
  return true;
}

bool FontEngine::loadFace(const std::string& path, bool fallback, int weight) {
  if (!library_) return false;
  auto face = std::make_unique<Face>();
  if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &face->face) != 0) {
    logMessage(LogType::Warning, "font face '%s' could not be loaded", path.c_str());
    return false;
  }
  return addFace(std::move(face), "", false, weight, fallback);
}

bool FontEngine::loadFace(std::span<const uint8_t> data, const std::string& family, bool italic, int weight,
                          bool fallback) {
  if (!library_ || data.empty()) return false;
  auto face = std::make_unique<Face>();
  face->memory.assign(data.begin(), data.end());
  if (FT_New_Memory_Face(static_cast<FT_Library>(library_), face->memory.data(),
                         static_cast<FT_Long>(face->memory.size()), 0, &face->face) != 0) {
    logMessage(LogType::Warning, "font face '%s' from memory could not be loaded", family.c_str());
    return false;
  }
  return addFace(std::move(face), family, italic, weight, fallback);
}

const FontFaceHandle* FontEngine::GetFontFaceHandle(const std::string& family, bool italic, int weight, float size) {
  if (faces_.empty()) return nullptr;
  int px = std::clamp(static_cast<int>(std::lround(size)), 1, 512);
  std::string key = family + '|' + (italic ? 'i' : 'n') + '|' + std::to_string(weight) + '|' + std::to_string(px);
  if (auto it = handles_.find(key); it != handles_.end()) return it->second.get();

  int best = -1, bestScore = 1 << 30;
  for (size_t i = 0; i < faces_.size(); ++i) {
    const Face& f = *faces_[i];
    if (f.family != family) continue;
    int score = std::abs(f.weight - weight) + (f.italic != italic ? 1000 : 0);
    if (score < bestScore) {
      best = static_cast<int>(i);
      bestScore = score;
    }
  }
  if (best < 0) {
    for (size_t i = 0; i < faces_.size() && best < 0; ++i)
      if (faces_[i]->fallback) best = static_cast<int>(i);
    if (best < 0) best = 0;
  }
  auto handle = std::make_unique<FontFaceHandle>();
  handle->engine_ = this;
  handle->face_ = best;
  handle->pixelSize_ = px;
  FT_Face f = faces_[best]->face;
  FT_Set_Pixel_Sizes(f, 0, px);
  handle->metrics_.size = static_cast<float>(px);
  handle->metrics_.ascent = std::round(f->size->metrics.ascender / 64.f);
  handle->metrics_.descent = std::round(-f->size->metrics.descender / 64.f);
  handle->metrics_.lineHeight = std::round(f->size->metrics.height / 64.f);
  const FontFaceHandle* raw = handle.get();
  handles_.emplace(std::move(key), std::move(handle));
  return raw;
}

bool FontEngine::pack(int width, int height, int& page, int& x, int& y) {
  const int size = AtlasPage::kSize;
  if (width + 2 > size || height + 2 > size) return false;
  if (pages_.empty()) pages_.emplace_back();
  AtlasPage* p = &pages_.back();
  if (p->shelfX + width + 1 > size) {
    p->shelfY += p->shelfHeight + 1;
    p->shelfX = 1;
    p->shelfHeight = 0;
  }
  if (p->shelfY + height + 1 > size) {
    pages_.emplace_back();
    p = &pages_.back();
  }
  page = static_cast<int>(pages_.size()) - 1;
  x = p->shelfX;
  y = p->shelfY;
  p->shelfX += width + 1;
  p->shelfHeight = std::max(p->shelfHeight, height);
  return true;
}

Glyph FontEngine::loadGlyph(const FontFaceHandle& handle, char32_t cp) {
  Glyph g;
  // The handle's own face first, then the fallback faces in registration order.
  int faceIndex = -1;
  FT_UInt index = 0;
  std::vector<int> order{handle.face_};
  for (size_t i = 0; i < faces_.size(); ++i)
    if (faces_[i]->fallback && static_cast<int>(i) != handle.face_) order.push_back(static_cast<int>(i));
  for (int candidate : order) {
    index = FT_Get_Char_Index(faces_[candidate]->face, cp);
    if (index != 0) {
      faceIndex = candidate;
      break;
    }
  }
  if (faceIndex < 0) {
    faceIndex = handle.face_;  // draws the face's missing-glyph box
    index = 0;
  }
  FT_Face f = faces_[faceIndex]->face;
  FT_Set_Pixel_Sizes(f, 0, handle.pixelSize_);
  g.face = faceIndex;
  g.glyphIndex = index;
  if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0)
    return g;
  FT_GlyphSlot slot = f->glyph;
  g.advance = std::round(slot->advance.x / 64.f);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  const FT_Bitmap& bm = slot->bitmap;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  if (g.width == 0 || g.height == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
  int page, x, y;
  if (!pack(g.width, g.height, page, x, y)) return g;
  AtlasPage& p = pages_[page];
  for (int row = 0; row < g.height; ++row) {
    const uint8_t* src = bm.buffer + row * bm.pitch;
    uint8_t* dst = p.pixels.data() + ((y + row) * AtlasPage::kSize + x) * 4;
    for (int col = 0; col < g.width; ++col) {
      uint8_t a = src[col];
      dst[col * 4 + 0] = dst[col * 4 + 1] = dst[col * 4 + 2] = dst[col * 4 + 3] = a;
    }
  }
  ++p.version;
  g.page = page;
  g.atlasX = x;
  g.atlasY = y;
  return g;
}

namespace {

// Alpha of a glyph bitmap grown by `r` pixels on each side: the largest
// coverage within a disc of radius r (outline), or that of a disc of r / 2
// blurred by two box passes of radius r / 2 (glow).
std::vector<uint8_t> grow(const std::vector<uint8_t>& in, int w, int h, int r, bool glow) {
  const int ow = w + 2 * r, oh = h + 2 * r;
  auto at = [&](int x, int y) -> int { return x < 0 || y < 0 || x >= w || y >= h ? 0 : in[size_t(y) * w + x]; };
  const int disc = glow ? std::max(1, r / 2) : r;
  std::vector<uint8_t> out(size_t(ow) * oh, 0);
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      int best = 0;
      for (int dy = -disc; dy <= disc && best < 255; ++dy)
        for (int dx = -disc; dx <= disc; ++dx)
          if (dx * dx + dy * dy <= disc * disc) best = std::max(best, at(x - r + dx, y - r + dy));
      out[size_t(y) * ow + x] = static_cast<uint8_t>(best);
    }
  if (!glow) return out;
  const int b = std::max(1, r / 2);
  std::vector<uint8_t> tmp(out.size());
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < oh; ++y)
      for (int x = 0; x < ow; ++x) {
        int sum = 0;
        for (int k = -b; k <= b; ++k) sum += (x + k >= 0 && x + k < ow) ? out[size_t(y) * ow + x + k] : 0;
        tmp[size_t(y) * ow + x] = static_cast<uint8_t>(sum / (2 * b + 1));
      }
    for (int y = 0; y < oh; ++y)
      for (int x = 0; x < ow; ++x) {
        int sum = 0;
        for (int k = -b; k <= b; ++k) sum += (y + k >= 0 && y + k < oh) ? tmp[size_t(y + k) * ow + x] : 0;
        out[size_t(y) * ow + x] = static_cast<uint8_t>(sum / (2 * b + 1));
      }
  }
  return out;
}

}  // namespace

Glyph FontEngine::makeEffectGlyph(const Glyph& base, int kind, int size) {
  Glyph g = base;
  g.page = -1;
  if (base.page < 0 || base.width <= 0 || base.height <= 0) return g;
  std::vector<uint8_t> alpha(size_t(base.width) * base.height);
  {
    const AtlasPage& src = pages_[base.page];
    for (int y = 0; y < base.height; ++y)
      for (int x = 0; x < base.width; ++x)
        alpha[size_t(y) * base.width + x] =
            src.pixels[((base.atlasY + y) * AtlasPage::kSize + base.atlasX + x) * 4 + 3];
  }
  std::vector<uint8_t> grown = grow(alpha, base.width, base.height, size, kind == 2);
  g.width = base.width + 2 * size;
  g.height = base.height + 2 * size;
  g.left = base.left - size;
  g.top = base.top + size;
  int page, x, y;
  if (!pack(g.width, g.height, page, x, y)) return g;
  AtlasPage& p = pages_[page];
  for (int row = 0; row < g.height; ++row)
    for (int col = 0; col < g.width; ++col) {
      uint8_t a = grown[size_t(row) * g.width + col];
      uint8_t* dst = p.pixels.data() + ((y + row) * AtlasPage::kSize + x + col) * 4;
      dst[0] = dst[1] = dst[2] = dst[3] = a;
    }
  ++p.version;
  g.page = page;
  g.atlasX = x;
  g.atlasY = y;
  return g;
}

const Glyph& FontFaceHandle::effectGlyph(char32_t cp, int kind, int size) const {
  if (kind == 0 || size <= 0) return glyph(cp);
  uint64_t key = (uint64_t(cp) << 16) | (uint64_t(kind) << 8) | uint64_t(std::min(size, 255));
  auto it = effectGlyphs_.find(key);
  if (it != effectGlyphs_.end()) return it->second;
  Glyph base = glyph(cp);
  return effectGlyphs_.emplace(key, engine_->makeEffectGlyph(base, kind, size)).first->second;
}

const Glyph& FontFaceHandle::glyph(char32_t cp) const {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  return glyphs_.emplace(cp, engine_->loadGlyph(*this, cp)).first->second;
}

float FontFaceHandle::kerning(const Glyph& left, const Glyph& right) const {
  if (left.face != right.face || left.face < 0) return 0;
  FT_Face f = engine_->faces_[left.face]->face;
  if (!FT_HAS_KERNING(f)) return 0;
  FT_Set_Pixel_Sizes(f, 0, pixelSize_);
  FT_Vector k{};
  if (FT_Get_Kerning(f, left.glyphIndex, right.glyphIndex, FT_KERNING_DEFAULT, &k) != 0) return 0;
  return std::round(k.x / 64.f);
}

float FontFaceHandle::GetStringWidth(std::string_view text, float letterSpacing, char32_t prior) const {
  float width = 0;
  const Glyph* previous = prior ? &glyph(prior) : nullptr;
  for (size_t i = 0; i < text.size();) {
    const Glyph& g = glyph(nextCodePoint(text, i));
    if (previous) width += kerning(*previous, g);
    width += g.advance + letterSpacing;
    previous = &g;
  }
  return width;
}

}  // namespace vantrel::rml
