// Small helpers of the skin element: a dp length from a style text, colour
// bytes from hexadecimal texts, the pieces of a nine-piece frame and a plain
// colour rectangle. They hold no state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rml/paint/render_manager.h"

namespace vantrel::ui {

class SkinImagePack;

// The number after the first `name` (such as "width:") that starts the text or
// follows a character that is neither "-" nor a letter, read as " %f%2s"; true
// only when a number and a unit beginning with "dp" follow.
bool readDpLength(std::string_view style, std::string_view name, float& out);

// The byte written by the two hexadecimal digits at 2i; 255 when the text has
// fewer than six characters. A pair that is not two hexadecimal digits reads
// as 255.
int colorByteOr255(std::string_view text, int i);
// The same without the length test (on eight-character "fill" texts).
int colorByte(std::string_view text, int i);

// base + "_" + piece; the piece words of a frame are "left_up", "mid_up",
// "right_up", "left_side", "right_side", "left_down", "mid_down", "right_down".
std::string pieceTextureName(std::string_view base, std::string_view piece);

struct PieceSize {
  int width = 0;
  int height = 0;
};
// The piece's picture size (skinImageLookup) times `scale`, rounded; 0 x 0
// when the picture is unknown.
PieceSize pieceSize(const SkinImagePack* pack, std::string_view base, std::string_view piece, float scale);

// Adds an untextured quad from (left, top) to (right, bottom) in `colour`
// (straight red, green, blue, alpha bytes) times multiplier / 255,
// premultiplied in truncating integer arithmetic. Nothing for an empty
// rectangle or a multiplier of 0.
void fillRect(rml::Mesh& mesh, float left, float top, float right, float bottom, int multiplier,
              const uint8_t colour[4]);

}  // namespace vantrel::ui
