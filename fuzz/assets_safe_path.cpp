// Fuzz target: the safe asset path rule. An accepted path never leaves the store
// root, never names the store's own folder and has no empty or dot segment.
// fuzz-links: vantrel_assets
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "assets/store/release.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path(reinterpret_cast<const char*>(data), size);
  if (!vantrel::assets::isSafeAssetPath(path)) return 0;
  if (path.empty() || path.size() > 240 || path.front() == '/' || path.rfind(".assets", 0) == 0)
    __builtin_trap();
  const std::filesystem::path root = "/store/root";
  const std::filesystem::path joined = (root / path).lexically_normal();
  if (joined.string().rfind("/store/root/", 0) != 0) __builtin_trap();
  for (const auto& part : std::filesystem::path(path)) {
    if (part.empty() || part == "." || part == "..") __builtin_trap();
  }
  return 0;
}
