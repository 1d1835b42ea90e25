// Painting records a display list of plain commands in context pixels; the
// render manager replays it on the render interface. Tests read the list (or
// its text dump) without a GPU.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include <optional>

#include "rml/paint/stacking.h"
#include "rml/style/computed_style.h"

namespace vantrel::rml {

class Element;
class FontFaceHandle;

// Background and borders of one box (border box `rect`).
struct DrawBox {
  Rect rect;
  Colour background;
  float border[4] = {0, 0, 0, 0};  // top right bottom left
  Colour borderColour[4];
  float radius[4] = {0, 0, 0, 0};  // top-left top-right bottom-right bottom-left
};

// One box shadow of the box whose border box is `rect` (radii of its corners):
// outer ones are drawn before the background, inset ones after it, before the
// border. The colour is already faded by opacity.
struct DrawShadow {
  Rect rect;
  float radius[4] = {0, 0, 0, 0};
  float border[4] = {0, 0, 0, 0};  // inset shadows lie inside the padding box
  BoxShadow shadow;
};

// An image decorator filling `rect` (padding box).
struct DrawImage {
  Rect rect;
  ImageDecorator image;
  Colour colour;
};

// Glyph shapes a text run is drawn with: the glyphs themselves, or grown by
// an outline or blurred into a glow of `effectSize` pixels.
enum class GlyphEffect : uint8_t { None, Outline, Glow };

// One run of text; `origin` is the pen position on the baseline.
struct DrawText {
  Vector2f origin;
  const FontFaceHandle* font = nullptr;
  std::string text;
  Colour colour;
  GlyphEffect effect = GlyphEffect::None;
  int effectSize = 0;
  float letterSpacing = 0;
};

// The scissor for what follows (screen pixels), or none.
struct SetClip {
  std::optional<Rect> rect;
};
// The transform for what follows (maps layout pixels to the screen), or none.
struct SetTransform {
  std::optional<Affine> transform;
};

// A custom element draws itself here (OnRender), in paint order.
struct CustomDraw {
  Element* element = nullptr;
};

using DisplayCommand =
    std::variant<DrawBox, DrawImage, DrawText, SetClip, SetTransform, CustomDraw, DrawShadow>;

struct DisplayList {
  std::vector<DisplayCommand> commands;
  void clear() { commands.clear(); }
  // One line per command, numbers rounded to 0.01.
  std::string dump() const;
};

class Document;

// Appends the commands of a shown document in paint order (see stacking.h):
// clipping by overflow and clip, transforms, opacity multiplied down the tree.
void paintDocument(const Document& document, DisplayList& out);

}  // namespace vantrel::rml
