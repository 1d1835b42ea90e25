#include "ui/src/integration/payload_decoding.h"

#include <stb/stb_image.h>  // the declarations; the code comes from libstb

#include <climits>
#include <cstring>

namespace vantrel::ui {
namespace {

// The 6-bit value of a Base64 character of either alphabet, -1 for a blank or
// padding (skipped), -2 for anything else.
int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  switch (c) {
    case '+':
    case '-':
      return 62;
    case '/':
    case '_':
      return 63;
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '=':
      return -1;
    default:
      return -2;
  }
}

// stb_image reads more formats than the UI takes: only these two signatures pass.
bool isJpeg(const uint8_t* data, size_t length) {
  return length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool isPng(const uint8_t* data, size_t length) {
  return length >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0;
}

}  // namespace

bool base64Decode(std::string_view text, std::vector<uint8_t>& bytes) {
  bytes.clear();
  bytes.reserve(text.size() * 3 / 4);
  uint32_t accumulator = 0;
  int bits = 0;
  for (char c : text) {
    const int v = base64Value(c);
    if (v == -1) continue;
    if (v == -2) return false;
    accumulator = (accumulator << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<uint8_t>(accumulator >> bits));
      accumulator &= (1u << bits) - 1;
    }
  }
  return true;
}

bool decodeImage(const uint8_t* data, size_t length, int& width, int& height, std::vector<uint8_t>& pixels) {
  if (!data || length > static_cast<size_t>(INT_MAX) || !(isJpeg(data, length) || isPng(data, length)))
    return false;
  const int size = static_cast<int>(length);
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &channels)) return false;
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return false;
  stbi_uc* decoded = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!decoded) return false;
  width = w;
  height = h;
  pixels.assign(decoded, decoded + size_t(w) * h * 4);
  stbi_image_free(decoded);
  return true;
}

}  // namespace vantrel::ui
