// The vector mesh elements: custom RML tags that build their own triangle
// mesh over their border box (gradient bars, discs, cooldown sweeps, dashed
// and gradient rings, arrow heads, lightning bolts, HUD art pictures, round
// icons and the character preview). A member reads its attributes, builds the
// mesh once, hands it to the render manager as geometry and draws that every
// frame until an attribute, its size or (for CIcon) its icon cell changes.
// Colours, opacity included, are baked into the vertices premultiplied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rml/dom/element.h"
#include "rml/paint/render_manager.h"

namespace vantrel::ui {

class IconAtlasCache;

// Straight-alpha colour, channels 0..1.
struct StraightColour {
  float r = 0, g = 0, b = 0, a = 0;
};

struct GradientStop {
  float position = 0;
  StraightColour colour;
};

// "#rgb", "#rrggbb" or "#rrggbbaa" (alpha 1 unless given); false otherwise.
bool parseHexColour(std::string_view text, StraightColour& out);
// "pos:#colour" pieces separated by ","; pieces without ":" or with a colour
// that does not parse are skipped; the result is sorted by position.
std::vector<GradientStop> parseGradientStops(std::string_view text);
// The colour at t, interpolated on premultiplied colour and returned straight.
StraightColour sampleGradient(const std::vector<GradientStop>& stops, float t);
// Bytes of the colour with alpha times opacity (clamped), premultiplied;
// rounding halves away from zero.
rml::ColourPremultiplied premultiplyColour(const StraightColour& colour, float opacity);

// Reads up to `max` blank-separated numbers from the start of the text, as
// scanf's "%f %f ..." does but independent of the locale; the count read.
int scanFloats(std::string_view text, float* out, int max);

// Most quads an element's mesh may hold; beyond it one stretched quad is drawn
// over the area instead (with one warning per element).
inline constexpr size_t kMaxMeshQuads = 16384;

class MeshElement : public rml::Element {
 public:
  explicit MeshElement(std::string tag) : rml::Element(std::move(tag)) {}
  ~MeshElement() override;

  void OnRender() override;
  void OnResize() override { dirty_ = true; }
  void OnAttributeChange(const std::vector<std::string>& changed) override;

  // Fills `mesh` for a box of `size` (origin top-left, y down); may set
  // `texture`. False: nothing is drawn.
  virtual bool buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager& render,
                         rml::Texture& texture) = 0;
  // Asked before every draw; true forces a rebuild.
  virtual bool needsRebuild() { return false; }

  // The attribute "opacity", default 1, clamped to 0..1.
  float opacity() const;

  // For tests and diagnostics: builds so far, and what the last build drew.
  uint32_t builds() const { return builds_; }
  bool hasGeometry() const { return bool(geometry_); }
  const rml::Texture& builtTexture() const { return texture_; }

 private:
  bool dirty_ = true;
  rml::Vector2f builtSize_;
  rml::Geometry geometry_;
  rml::Texture texture_;
  uint32_t builds_ = 0;
  bool warnedOversize_ = false;
};

class GradBar : public MeshElement {
 public:
  using MeshElement::MeshElement;
  bool buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager& render,
                 rml::Texture& texture) override;
};

class Disc : public MeshElement {
 public:
  using MeshElement::MeshElement;
  bool buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager& render,
                 rml::Texture& texture) override;
};

class Sweep : public MeshElement {
 public:
  using MeshElement::MeshElement;
  bool buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager& render,
                 rml::Texture& texture) override;
};

class DashRing : public MeshElement {
 public:
  // Most dashes a ring draws, whatever "n" says.
  static constexpr int kMaxDashes = 1024;
  using MeshElement::MeshElement;
  bool buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager& render,
                 rml::Texture& texture) override;
};

class ArcRing : public MeshElement {
 public:
  using MeshElement::MeshElement;
  bool buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager& render,
                 rml::Texture& texture) override;
};

class Bolt : public MeshElement {
 public:
  using MeshElement::MeshElement;
  bool buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager& render,
                 rml::Texture& texture) override;
};

class Tri : public MeshElement {
 public:
  using MeshElement::MeshElement;
  bool buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager& render,
                 rml::Texture& texture) override;
};

class HudImg : public MeshElement {
 public:
  using MeshElement::MeshElement;
  bool buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager& render,
                 rml::Texture& texture) override;
};

class CIcon : public MeshElement {
 public:
  using MeshElement::MeshElement;
  bool buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager& render,
                 rml::Texture& texture) override;
  bool needsRebuild() override;
  int32_t builtCell() const { return builtCell_; }
  bool builtFromHd() const { return builtFromHd_; }

 private:
  int32_t builtCell_ = -1;
  bool builtFromHd_ = false;
};

class FitView : public MeshElement {
 public:
  using MeshElement::MeshElement;
  bool buildMesh(rml::Mesh& mesh, rml::Vector2f size, rml::RenderManager& render,
                 rml::Texture& texture) override;
};

// The cell serving an icon: the HD atlas's when it is ready, holds the icon and
// its availability table allows it, else the standard atlas's (-1 when that is
// absent or not ready). Asking marks the icon as drawn in this frame.
struct IconCell {
  int32_t cell = -1;
  IconAtlasCache* atlas = nullptr;
  bool fromHd = false;
};
IconCell resolveIconCell(int32_t icon);

// Registers the ten tags, in order "gradbar", "disc", "sweep", "dashring",
// "hudimg", "cicon", "tri", "arcring", "bolt", "fitview". Once, at UI start-up,
// before any document loads.
void registerMeshElements();

}  // namespace vantrel::ui
