// Box shadows as pictures: the shape of a box (its border box, or for an inset
// shadow its padding box) grown by the spread, offset, blurred by a Gaussian
// of half the blur radius as standard deviation and cut to where the shadow
// shows (outside the border box, or inside the padding box), corners rounded
// by the box's radii. The render manager makes one texture of each distinct
// picture and tints it with the shadow's colour.
#pragma once

#include <cstdint>
#include <vector>

#include "rml/style/computed_style.h"

namespace vantrel::rml {

// Largest side of a shadow picture in texels; a larger shadow is drawn from a
// smaller picture scaled up (blurred shadows lose nothing they show).
inline constexpr int kMaxShadowTexture = 2048;

struct ShadowPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // premultiplied white coverage
  Rect place;                 // where the picture is drawn, relative to the border-box origin
};

// `size` is the border-box size; `radius` top-left, top-right, bottom-right,
// bottom-left; `border` top, right, bottom, left widths. An empty picture
// when the shadow covers nothing.
ShadowPicture renderShadow(Vector2f size, const float (&radius)[4], const float (&border)[4],
                           const BoxShadow& shadow);

}  // namespace vantrel::rml
