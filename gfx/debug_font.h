// The 8x16 debug-text font and the VGA 16-colour palette of attribute bytes.
#pragma once

#include <cstdint>

namespace gfx {

// Row `row` (0 top .. 15) of character `ch`; bit 7 is the leftmost pixel.
// Printable ASCII has glyphs; 0 and space are blank; anything else is a box.
uint8_t debugFontRow(uint8_t ch, int row);
// Colour of VGA palette index 0..15 as 0xRRGGBB.
uint32_t vgaColor(uint8_t index);

}  // namespace gfx
