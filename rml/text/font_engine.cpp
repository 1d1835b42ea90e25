#include "rml/text/font_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <cmath>
#include <cstdlib>
#include <map>

#include "core/text.h"
#include "rml/log.h"
#include "rml/text/line_breaking.h"

namespace vantrel::rml {

struct FontEngine::Face {
  FT_Face face = nullptr;
  std::vector<uint8_t> memory;  // backing bytes for faces loaded from memory
  std::string family;
  bool italic = false;
  int weight = 400;
  bool fallback = false;
  bool scalable = true;
  bool colour = false;  // colour bitmaps or layers (FreeType's colour load)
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
  ++generation_;
}

void FontEngine::ReleaseFontResources() {
  // Laid-out text may still point at the current handles: keep them until the
  // next release, when that text has been laid out again.
  retired_.clear();
  for (auto& [key, handle] : handles_) retired_.push_back(std::move(handle));
  handles_.clear();
  pages_.clear();
  ++generation_;
}

uint32_t FontEngine::GetVersion(const FontFaceHandle& face) const {
  return face.version_;
}

size_t FontEngine::faceCount() const {
  return faces_.size();
}

bool FontEngine::hasFace(const std::string& family, int weight) const {
  for (const auto& face : faces_)
    if (face->family == family && (weight == 0 || face->weight == weight)) return true;
  return false;
}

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
  face->scalable = FT_IS_SCALABLE(f);
  face->colour = FT_HAS_COLOR(f);
  faces_.push_back(std::move(face));
  // Handles made before may now resolve to a better face.
  for (auto& [key, handle] : handles_) retired_.push_back(std::move(handle));
  handles_.clear();
  ++generation_;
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

const FontFaceHandle* FontEngine::GetFontFaceHandle(const std::string& family, bool italic, int weight,
                                                    float size) {
  if (faces_.empty()) return nullptr;
  int px = std::clamp(static_cast<int>(std::lround(size)), 1, 512);
  std::string key =
      family + '|' + (italic ? 'i' : 'n') + '|' + std::to_string(weight) + '|' + std::to_string(px);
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
  handle->version_ = generation_;
  FT_Face f = faces_[best]->face;
  Strike strike = sizeFace(best, px);
  const float k = strike.scale * static_cast<float>(strike.repeat);
  handle->metrics_.size = static_cast<float>(px);
  if (strike.ok) {
    handle->metrics_.ascent = std::round(f->size->metrics.ascender / 64.f * k);
    handle->metrics_.descent = std::round(-f->size->metrics.descender / 64.f * k);
    handle->metrics_.lineHeight = std::round(f->size->metrics.height / 64.f * k);
  }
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

FontEngine::Strike FontEngine::sizeFace(int faceIndex, int px) {
  Strike strike;
  const Face& face = *faces_[faceIndex];
  FT_Face f = face.face;
  if (face.scalable) {
    strike.ok = FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px)) == 0;
    return strike;
  }
  // Fixed strikes only. y_ppem is in 26.6 pixels.
  int best = -1;
  float bestScore = 0;
  for (int i = 0; i < f->num_fixed_sizes; ++i) {
    const float ppem = static_cast<float>(f->available_sizes[i].y_ppem) / 64.f;
    if (ppem <= 0) continue;
    float score;
    if (face.colour) {
      // Colour bitmaps scale smoothly: the nearest strike, the larger of two
      // equally near ones (scaling down keeps more detail).
      score = std::abs(ppem - static_cast<float>(px)) - ppem * 1e-4f;
    } else {
      // Bitmaps stay crisp at whole multiples: the largest strike that divides
      // the size exactly, else the multiple nearest to it.
      const int s = static_cast<int>(std::lround(ppem));
      const int times = std::max(1, static_cast<int>(std::lround(static_cast<float>(px) / s)));
      score = px % s == 0 ? -static_cast<float>(s) : 1.f + std::abs(static_cast<float>(times * s - px));
    }
    if (best < 0 || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  if (best < 0 || FT_Select_Size(f, best) != 0) return strike;
  strike.ok = true;
  const float ppem = static_cast<float>(f->available_sizes[best].y_ppem) / 64.f;
  if (face.colour) {
    strike.scale = static_cast<float>(px) / ppem;
  } else {
    const int s = static_cast<int>(std::lround(ppem));
    strike.repeat = std::max(1, static_cast<int>(std::lround(static_cast<float>(px) / s)));
  }
  return strike;
}

namespace {

// Premultiplied RGBA pixels of a glyph bitmap: white coverage for grey and
// monochrome bitmaps, the bitmap's own (already premultiplied) colours for BGRA.
bool toRgba(FT_Library library, const FT_Bitmap& bm, std::vector<uint8_t>& out, bool& colour) {
  const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  out.assign(size_t(w) * h * 4, 0);
  colour = bm.pixel_mode == FT_PIXEL_MODE_BGRA;
  if (colour) {
    for (int y = 0; y < h; ++y) {
      const uint8_t* src = bm.buffer + y * bm.pitch;
      uint8_t* dst = out.data() + size_t(y) * w * 4;
      for (int x = 0; x < w; ++x) {
        dst[x * 4 + 0] = src[x * 4 + 2];
        dst[x * 4 + 1] = src[x * 4 + 1];
        dst[x * 4 + 2] = src[x * 4 + 0];
        dst[x * 4 + 3] = src[x * 4 + 3];
      }
    }
    return true;
  }
  FT_Bitmap grey;
  FT_Bitmap_Init(&grey);
  const FT_Bitmap* src = &bm;
  int levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.pixel_mode != FT_PIXEL_MODE_GRAY2 &&
        bm.pixel_mode != FT_PIXEL_MODE_GRAY4)
      return false;
    if (FT_Bitmap_Convert(library, &bm, &grey, 1) != 0) {
      FT_Bitmap_Done(library, &grey);
      return false;
    }
    src = &grey;
    levels = grey.num_grays > 1 ? grey.num_grays - 1 : 1;
  }
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = src->buffer + y * src->pitch;
    uint8_t* dst = out.data() + size_t(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      const uint8_t a = static_cast<uint8_t>(std::min(255, row[x] * 255 / levels));
      dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = dst[x * 4 + 3] = a;
    }
  }
  FT_Bitmap_Done(library, &grey);
  return true;
}

// Each texel repeated k times across and down.
std::vector<uint8_t> repeatTexels(const std::vector<uint8_t>& in, int w, int h, int k) {
  const int ow = w * k;
  std::vector<uint8_t> out(size_t(ow) * h * k * 4);
  for (int y = 0; y < h * k; ++y)
    for (int x = 0; x < ow; ++x)
      std::copy_n(&in[(size_t(y / k) * w + x / k) * 4], 4, &out[(size_t(y) * ow + x) * 4]);
  return out;
}

// Premultiplied pixels resampled to ow x oh: each output pixel averages the
// source area it covers (down) or interpolates between texel centres (up).
std::vector<uint8_t> resample(const std::vector<uint8_t>& in, int w, int h, int ow, int oh) {
  std::vector<uint8_t> out(size_t(ow) * oh * 4);
  const float sx = static_cast<float>(w) / ow, sy = static_cast<float>(h) / oh;
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      float sum[4] = {0, 0, 0, 0}, weight = 0;
      if (sx >= 1 && sy >= 1) {
        const float x0 = x * sx, x1 = x0 + sx, y0 = y * sy, y1 = y0 + sy;
        for (int v = static_cast<int>(y0); v < h && v < y1; ++v) {
          const float wy = std::min<float>(v + 1, y1) - std::max<float>(v, y0);
          for (int u = static_cast<int>(x0); u < w && u < x1; ++u) {
            const float wt = wy * (std::min<float>(u + 1, x1) - std::max<float>(u, x0));
            if (wt <= 0) continue;
            for (int c = 0; c < 4; ++c) sum[c] += wt * in[(size_t(v) * w + u) * 4 + c];
            weight += wt;
          }
        }
      } else {
        const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.f, static_cast<float>(w - 1));
        const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.f, static_cast<float>(h - 1));
        const int u0 = static_cast<int>(fx), v0 = static_cast<int>(fy);
        const int u1 = std::min(u0 + 1, w - 1), v1 = std::min(v0 + 1, h - 1);
        const float tx = fx - u0, ty = fy - v0;
        const std::pair<int, float> us[2] = {{u0, 1 - tx}, {u1, tx}}, vs[2] = {{v0, 1 - ty}, {v1, ty}};
        for (auto [v, wy] : vs)
          for (auto [u, wx] : us)
            for (int c = 0; c < 4; ++c) sum[c] += wx * wy * in[(size_t(v) * w + u) * 4 + c];
        weight = 1;
      }
      for (int c = 0; c < 4; ++c)
        out[(size_t(y) * ow + x) * 4 + c] =
            static_cast<uint8_t>(std::clamp(std::lround(weight > 0 ? sum[c] / weight : 0.f), 0L, 255L));
    }
  return out;
}

}  // namespace

bool FontEngine::place(Glyph& g, const std::vector<uint8_t>& rgba) {
  int page, x, y;
  if (!pack(g.width, g.height, page, x, y)) return false;
  AtlasPage& p = pages_[page];
  for (int row = 0; row < g.height; ++row)
    std::copy_n(&rgba[size_t(row) * g.width * 4], size_t(g.width) * 4,
                p.pixels.data() + (size_t(y + row) * AtlasPage::kSize + x) * 4);
  ++p.version;
  g.page = page;
  g.atlasX = x;
  g.atlasY = y;
  return true;
}

Glyph FontEngine::loadGlyph(const FontFaceHandle& handle, char32_t cp) {
  Glyph g;
  // Format characters (joiners, direction marks, the byte order mark) draw
  // nothing and take no room; no face is asked for them.
  if (isDefaultIgnorable(cp)) return g;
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
  const Face& face = *faces_[faceIndex];
  FT_Face f = face.face;
  g.face = faceIndex;
  g.glyphIndex = index;
  const Strike strike = sizeFace(faceIndex, handle.pixelSize_);
  if (!strike.ok) return g;
  if (FT_Load_Glyph(f, index, face.colour ? FT_LOAD_COLOR : FT_LOAD_DEFAULT) != 0) return g;
  FT_GlyphSlot slot = f->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
  const float k = strike.scale * static_cast<float>(strike.repeat);
  g.advance = std::round(slot->advance.x / 64.f * k);
  g.left = static_cast<int>(std::lround(slot->bitmap_left * k));
  g.top = static_cast<int>(std::lround(slot->bitmap_top * k));
  const FT_Bitmap& bm = slot->bitmap;
  const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  if (w == 0 || h == 0) return g;
  if (strike.repeat > 1) {
    g.width = w * strike.repeat;
    g.height = h * strike.repeat;
  } else if (strike.scale != 1) {
    g.width = std::max(1, static_cast<int>(std::lround(w * strike.scale)));
    g.height = std::max(1, static_cast<int>(std::lround(h * strike.scale)));
  } else {
    g.width = w;
    g.height = h;
  }
  // A glyph larger than an atlas page is not drawn: no pixels are made for it.
  if (g.width + 2 > AtlasPage::kSize || g.height + 2 > AtlasPage::kSize) return g;
  std::vector<uint8_t> rgba;
  if (!toRgba(static_cast<FT_Library>(library_), bm, rgba, g.colour)) return g;
  if (strike.repeat > 1)
    rgba = repeatTexels(rgba, w, h, strike.repeat);
  else if (strike.scale != 1)
    rgba = resample(rgba, w, h, g.width, g.height);
  place(g, rgba);
  return g;
}

namespace {

// Alpha of a glyph bitmap grown by `r` pixels on each side: the largest
// coverage within a disc of radius r (outline), or that of a disc of r / 2
// blurred by two box passes of radius r / 2 (glow).
std::vector<uint8_t> grow(const std::vector<uint8_t>& in, int w, int h, int r, bool glow) {
  const int ow = w + 2 * r, oh = h + 2 * r;
  auto at = [&](int x, int y) -> int {
    return x < 0 || y < 0 || x >= w || y >= h ? 0 : in[size_t(y) * w + x];
  };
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
  g.colour = false;  // the grown shape is coverage, drawn in the effect's colour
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
  std::vector<uint8_t> rgba(grown.size() * 4);
  for (size_t i = 0; i < grown.size(); ++i) std::fill_n(&rgba[i * 4], 4, grown[i]);
  place(g, rgba);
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
  if (!FT_HAS_KERNING(f) || !engine_->faces_[left.face]->scalable) return 0;
  FT_Set_Pixel_Sizes(f, 0, pixelSize_);
  FT_Vector k{};
  if (FT_Get_Kerning(f, left.glyphIndex, right.glyphIndex, FT_KERNING_DEFAULT, &k) != 0) return 0;
  return std::round(k.x / 64.f);
}

float FontFaceHandle::GetStringWidth(std::string_view text, float letterSpacing, char32_t prior) const {
  return engine_->GetStringWidth(*this, text, letterSpacing, prior);
}

float FontEngine::GetStringWidth(const FontFaceHandle& face, std::string_view text, float letterSpacing,
                                 char32_t prior) {
  float width = 0;
  const Glyph* previous = prior ? &face.glyph(prior) : nullptr;
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = nextCodePoint(text, i);
    if (isDefaultIgnorable(cp)) continue;  // no advance, no spacing, kerning across it
    const Glyph& g = face.glyph(cp);
    if (previous) width += face.kerning(*previous, g);
    width += g.advance + letterSpacing;
    previous = &g;
  }
  return width;
}

namespace {

void appendQuad(TextMesh& mesh, Vector2f origin, Vector2f size, const uint8_t (&colour)[4], Vector2f uv0,
                Vector2f uv1) {
  const int base = static_cast<int>(mesh.vertices.size());
  const Vector2f corners[4] = {origin,
                               {origin.x + size.x, origin.y},
                               {origin.x + size.x, origin.y + size.y},
                               {origin.x, origin.y + size.y}};
  const Vector2f uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
  for (int i = 0; i < 4; ++i) {
    Vertex v;
    v.position = corners[i];
    v.texCoord = uvs[i];
    std::copy_n(colour, 4, v.colour);
    mesh.vertices.push_back(v);
  }
  mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

void FontEngine::GenerateString(const FontFaceHandle& face, std::string_view text, Colour colour, int effect,
                                int effectSize, float letterSpacing, std::vector<TextMesh>& out) {
  // Coverage glyphs are tinted with the premultiplied colour; colour glyphs
  // take only its alpha.
  const uint8_t tinted[4] = {static_cast<uint8_t>(colour.r * colour.a / 255),
                             static_cast<uint8_t>(colour.g * colour.a / 255),
                             static_cast<uint8_t>(colour.b * colour.a / 255), colour.a};
  const uint8_t faded[4] = {colour.a, colour.a, colour.a, colour.a};
  std::map<int, size_t> byPage;
  float pen = 0;
  const Glyph* previous = nullptr;
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = nextCodePoint(text, i);
    if (isDefaultIgnorable(cp)) continue;
    const Glyph& plain = face.glyph(cp);
    if (previous) pen += face.kerning(*previous, plain);
    previous = &plain;
    const Glyph& glyph = face.effectGlyph(cp, effect, effectSize);
    if (glyph.page >= 0) {
      auto [it, fresh] = byPage.emplace(glyph.page, out.size());
      if (fresh) out.push_back(TextMesh{glyph.page, {}, {}});
      const float s = static_cast<float>(AtlasPage::kSize);
      appendQuad(out[it->second], {pen + glyph.left, -static_cast<float>(glyph.top)},
                 {static_cast<float>(glyph.width), static_cast<float>(glyph.height)},
                 glyph.colour ? faded : tinted, {glyph.atlasX / s, glyph.atlasY / s},
                 {(glyph.atlasX + glyph.width) / s, (glyph.atlasY + glyph.height) / s});
    }
    pen += plain.advance + letterSpacing;
  }
}

}  // namespace vantrel::rml
