// Fonts through FreeType: faces from files or memory, picked by family (lower-
// cased), weight and style; glyphs per code point with kerning (no ligature
// shaping, so the client can measure text the same way); a fallback chain in
// registration order that can grow while documents exist; glyph bitmaps packed
// into atlas pages of premultiplied white RGBA.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rml/interfaces.h"

namespace vantrel::rml {

class FontEngine;

struct AtlasPage {
  static constexpr int kSize = 512;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kSize * kSize * 4, 0);
  int shelfX = 1, shelfY = 1, shelfHeight = 0;
  uint32_t version = 0;  // bumped whenever a glyph is added
};

struct Glyph {
  float advance = 0;
  int left = 0, top = 0;  // bitmap offset from the pen position on the baseline
  int width = 0, height = 0;
  int page = -1;  // -1: nothing to draw (space, or too big for a page)
  int atlasX = 0, atlasY = 0;
  int face = -1;  // index of the face the glyph came from
  uint32_t glyphIndex = 0;
};

struct FontMetrics {
  float size = 0;
  float ascent = 0;
  float descent = 0;  // positive, below the baseline
  float lineHeight = 0;
};

// One family at one weight, style and pixel size.
class FontFaceHandle {
public:
  const FontMetrics& metrics() const { return metrics_; }
  // Width of a UTF-8 string in pixels with `letterSpacing` added after every
  // code point; `prior` is the code point before it (for kerning).
  float GetStringWidth(std::string_view text, float letterSpacing = 0, char32_t prior = 0) const;
  const Glyph& glyph(char32_t codePoint) const;
  // The glyph's shape grown by an outline of `size` pixels (kind 1) or blurred
  // into a glow of that radius (kind 2), packed into the atlas like a glyph;
  // advance and kerning stay those of the plain glyph.
  const Glyph& effectGlyph(char32_t codePoint, int kind, int size) const;
  float kerning(const Glyph& left, const Glyph& right) const;

private:
  friend class FontEngine;
  FontEngine* engine_ = nullptr;
  int face_ = -1;
  int pixelSize_ = 0;
  FontMetrics metrics_;
  mutable std::unordered_map<char32_t, Glyph> glyphs_;
  mutable std::unordered_map<uint64_t, Glyph> effectGlyphs_;
};

class FontEngine {
public:
  FontEngine();
  ~FontEngine();
  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;

  bool loadFace(const std::string& path, bool fallback, int weight);
  bool loadFace(std::span<const uint8_t> data, const std::string& family, bool italic, int weight, bool fallback);
  // The handle for a family (lower-cased) at a size; the nearest weight and
  // style of the family, else the first fallback face, else the first face.
  // Null when no face is loaded.
  const FontFaceHandle* GetFontFaceHandle(const std::string& family, bool italic, int weight, float size);
  const std::vector<AtlasPage>& pages() const { return pages_; }
  // Forgets every face, handle and page.
  void release();
  size_t faceCount() const;

private:
  friend class FontFaceHandle;
  struct Face;
  bool addFace(std::unique_ptr<Face> face, const std::string& family, bool italic, int weight, bool fallback);
  Glyph loadGlyph(const FontFaceHandle& handle, char32_t cp);
  Glyph makeEffectGlyph(const Glyph& base, int kind, int size);
  bool pack(int width, int height, int& page, int& x, int& y);

  void* library_ = nullptr;  // FT_Library
  std::vector<std::unique_ptr<Face>> faces_;
  std::unordered_map<std::string, std::unique_ptr<FontFaceHandle>> handles_;
  // Handles replaced when a face was added; kept so laid-out text holding them
  // stays valid until its next layout.
  std::vector<std::unique_ptr<FontFaceHandle>> retired_;
  std::vector<AtlasPage> pages_;
};

// Decodes the next code point of UTF-8 at `i` (advancing it): the program's one
// strict decoder (vantrel::decodeUtf8), U+FFFD for bad bytes.
char32_t nextCodePoint(std::string_view text, size_t& i);

}  // namespace vantrel::rml
