#include "render/world/external_texture_ref.h"

#include <string_view>

namespace vantrel::world {
namespace {

constexpr size_t kMinBytes = 4, kMaxBytes = 403;
constexpr uint8_t kVersion = 1;
constexpr uint8_t kMaxAlphaKind = 3;

bool isSafePath(std::string_view path) {
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x20 || c == '#' || c == '?' || c == '\\') return false;
  return path.find("..") == std::string_view::npos && path.front() != '/';
}

}  // namespace

bool parseExternalTextureRef(const uint8_t* bytes, size_t size, ExternalTextureRef& out) {
  if (size < kMinBytes || size > kMaxBytes || bytes[0] != kVersion || bytes[1] > kMaxAlphaKind) return false;
  const std::string_view path(reinterpret_cast<const char*>(bytes + 3), size - 3);
  if (!isSafePath(path)) return false;
  out.path.assign(path);
  out.alphaKind = bytes[1];
  out.atlas = (bytes[2] & 1) != 0;
  return true;
}

}  // namespace vantrel::world
