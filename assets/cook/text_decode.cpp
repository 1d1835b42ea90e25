#include "assets/cook/text_decode.h"

#include <cstdint>

namespace vantrel::cook {
namespace {

// Appends any value up to 0x10FFFF as UTF-8, surrogates included: the game's
// files may carry unpaired ones and they are kept, not replaced.
void appendCodePoint(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c <= 0xFFFF) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string decodeText(std::string bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    std::string out;
    if (n < 4) return out;
    out.reserve(n / 2);
    const size_t units = (n - 2) / 2;  // a final odd byte is no unit
    auto unitAt = [b](size_t k) { return static_cast<uint32_t>(b[2 + 2 * k] | (b[3 + 2 * k] << 8)); };
    for (size_t k = 0; k < units; ++k) {
      uint32_t c = unitAt(k);
      if (c >= 0xD800 && c <= 0xDBFF && k + 1 < units) {
        const uint32_t low = unitAt(k + 1);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          ++k;
        }
      }
      appendCodePoint(out, c);
    }
    return out;
  }
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) bytes.erase(0, 3);
  return bytes;
}

std::string readTextFile(const std::filesystem::path& path, std::string* error) {
  std::string bytes;
  if (!readWholeFile(path, bytes)) {
    if (error) *error = "cannot open " + path.string();
    return {};
  }
  return decodeText(std::move(bytes));
}

}  // namespace vantrel::cook
