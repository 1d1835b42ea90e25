// Fonts through FreeType: faces from files or memory, picked by family (lower-
// cased), weight and style; glyphs per code point with kerning (no ligature
// shaping, so the client can measure text the same way); a fallback chain in
// registration order that can grow while documents exist; glyph bitmaps packed
// into atlas pages of premultiplied RGBA: white coverage for outline and
// bitmap glyphs, the glyph's own colours for colour bitmaps (CBDT, sbix).
//
// Faces without outlines are served from their fixed strikes: bitmap faces at
// a strike size or a whole multiple of one (each texel repeated, so pixel fonts
// stay crisp), colour faces from the nearest strike scaled to the size asked.
//
// FontEngine is the default engine and the seam for a client engine: a class
// derived from it and installed with SetFontEngineInterface (core.h) can swap
// families in GetFontFaceHandle and transform text in GetStringWidth and
// GenerateString, which layout and painting call for every text run.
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
  bool colour = false;  // atlas pixels hold the glyph's own colours, not white coverage
};

// Geometry of a text run on one atlas page: quads relative to the pen position
// on the baseline, colours premultiplied.
struct TextMesh {
  int page = -1;
  std::vector<Vertex> vertices;
  std::vector<int> indices;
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
  // code point; `prior` is the code point before it (for kerning). Measured
  // by the engine that made the handle (FontEngine::GetStringWidth), so a
  // client engine's text transform applies.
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
  uint32_t version_ = 0;
  FontMetrics metrics_;
  mutable std::unordered_map<char32_t, Glyph> glyphs_;
  mutable std::unordered_map<uint64_t, Glyph> effectGlyphs_;
};

class FontEngine {
 public:
  FontEngine();
  virtual ~FontEngine();
  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;

  bool loadFace(const std::string& path, bool fallback, int weight);
  bool loadFace(std::span<const uint8_t> data, const std::string& family, bool italic, int weight,
                bool fallback);

  // --- the engine's operations; a client engine overrides what it changes
  // and calls these for the rest.

  // The handle for a family (lower-cased) at a size; the nearest weight and
  // style of the family, else the first fallback face, else the first face.
  // Null when no face is loaded.
  virtual const FontFaceHandle* GetFontFaceHandle(const std::string& family, bool italic, int weight,
                                                  float size);
  // Width of a text run in pixels (see FontFaceHandle::GetStringWidth).
  virtual float GetStringWidth(const FontFaceHandle& face, std::string_view text, float letterSpacing,
                               char32_t prior);
  // Appends the quads of a text run, one mesh per atlas page, pen on the
  // baseline at (0, 0). `effect` 0 draws the glyphs, 1 their outline grown by
  // `effectSize` pixels, 2 a glow of that radius. A colour glyph keeps its own
  // colours: only the colour's alpha applies to it.
  virtual void GenerateString(const FontFaceHandle& face, std::string_view text, Colour colour, int effect,
                              int effectSize, float letterSpacing, std::vector<TextMesh>& out);
  // Changes whenever text measured with the face may measure differently: a
  // face was added or font resources were released since the handle was made.
  virtual uint32_t GetVersion(const FontFaceHandle& face) const;
  // Drops every handle, glyph and atlas page; faces stay loaded. Handles given
  // out before stay valid (their text is laid out again) until the next release.
  virtual void ReleaseFontResources();

  const std::vector<AtlasPage>& pages() const { return pages_; }
  // Forgets every face, handle and page.
  void release();
  size_t faceCount() const;
  // Whether a face of the family (lower-cased) at the weight is loaded; any
  // weight for a weight of 0.
  bool hasFace(const std::string& family, int weight = 0) const;

 private:
  friend class FontFaceHandle;
  struct Face;
  // How a face serves a pixel size: a strike of a face without outlines, with
  // the factor its bitmaps are scaled by (colour faces) or the whole number of
  // times each texel is repeated (bitmap faces).
  struct Strike {
    bool ok = false;
    float scale = 1;
    int repeat = 1;
  };
  bool addFace(std::unique_ptr<Face> face, const std::string& family, bool italic, int weight, bool fallback);
  Strike sizeFace(int face, int pixelSize);
  Glyph loadGlyph(const FontFaceHandle& handle, char32_t cp);
  Glyph makeEffectGlyph(const Glyph& base, int kind, int size);
  bool pack(int width, int height, int& page, int& x, int& y);
  // Copies premultiplied RGBA pixels into a packed place of the atlas.
  bool place(Glyph& g, const std::vector<uint8_t>& rgba);

  void* library_ = nullptr;  // FT_Library
  std::vector<std::unique_ptr<Face>> faces_;
  std::unordered_map<std::string, std::unique_ptr<FontFaceHandle>> handles_;
  // Handles replaced when a face was added; kept so laid-out text holding them
  // stays valid until its next layout.
  std::vector<std::unique_ptr<FontFaceHandle>> retired_;
  std::vector<AtlasPage> pages_;
  uint32_t generation_ = 1;  // the version handles are made with
};

// Decodes the next code point of UTF-8 at `i` (advancing it): the program's one
// strict decoder (vantrel::decodeUtf8), U+FFFD for bad bytes.
char32_t nextCodePoint(std::string_view text, size_t& i);

}  // namespace vantrel::rml
