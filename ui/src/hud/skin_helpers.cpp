#include "ui/src/hud/skin_helpers.h"

#include <charconv>
#include <cmath>

#include "core/text.h"
#include "ui/src/integration/skin_image_pack.h"

namespace vantrel::ui {
namespace {

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte of the two hexadecimal digits at `at`; 255 for anything else (a
// colour reader must not fail while an element builds its geometry).
int hexPairAt(std::string_view text, size_t at) {
  if (at > text.size() || text.size() - at < 2) return 255;
  const int high = hexDigit(text[at]);
  const int low = hexDigit(text[at + 1]);
  if (high < 0 || low < 0) return 255;
  return high * 16 + low;
}

}  // namespace

bool readDpLength(std::string_view style, std::string_view name, float& out) {
  if (name.empty()) return false;
  size_t at = 0;
  for (;;) {
    at = style.find(name, at);
    if (at == std::string_view::npos) return false;
    if (at == 0 || (style[at - 1] != '-' && !isLetter(style[at - 1]))) break;
    ++at;
  }
  std::string_view rest = style.substr(at + name.size());
  size_t i = 0;
  while (i < rest.size() && isBlank(rest[i])) ++i;
  if (i < rest.size() && rest[i] == '+') ++i;
  float value = 0;
  auto [ptr, ec] = std::from_chars(rest.data() + i, rest.data() + rest.size(), value);
  if (ec != std::errc()) return false;
  // "%2s" skips blanks, then takes up to two non-blank characters.
  size_t u = size_t(ptr - rest.data());
  while (u < rest.size() && isBlank(rest[u])) ++u;
  if (rest.substr(u, 2) != "dp") return false;
  out = value;
  return true;
}

int colorByteOr255(std::string_view text, int i) {
  if (text.size() < 6 || i < 0) return 255;
  return hexPairAt(text, size_t(i) * 2);
}

int colorByte(std::string_view text, int i) {
  return i < 0 ? 255 : hexPairAt(text, size_t(i) * 2);
}

std::string pieceTextureName(std::string_view base, std::string_view piece) {
  std::string name(base);
  name += '_';
  name += piece;
  return name;
}

PieceSize pieceSize(const SkinImagePack* pack, std::string_view base, std::string_view piece, float scale) {
  const SkinImage* image = skinImageLookup(pack, pieceTextureName(base, piece));
  if (!image) return {};
  return {saturatingCast<int>(std::round(double(image->width) * scale)),
          saturatingCast<int>(std::round(double(image->height) * scale))};
}

void fillRect(rml::Mesh& mesh, float left, float top, float right, float bottom, int multiplier,
              const uint8_t colour[4]) {
  if (!(left < right) || !(top < bottom) || multiplier == 0) return;
  const int a = multiplier * colour[3] / 255;
  const rml::ColourPremultiplied c{uint8_t(a * colour[0] / 255), uint8_t(a * colour[1] / 255),
                                   uint8_t(a * colour[2] / 255), uint8_t(a)};
  rml::GenerateQuad(mesh, {left, top}, {right - left, bottom - top}, c);
}

}  // namespace vantrel::ui
