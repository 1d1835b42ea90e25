#include "assets/file_io.h"

#include <cstdint>

#include "core/file_bytes.h"

namespace vantrel::assets {

bool readFileBytes(const std::filesystem::path& path, std::string& out) {
  std::string text;
  if (readWholeFile(path, UINT64_MAX, text) != FileReadStatus::ok) return false;
  out = std::move(text);
  return true;
}

}  // namespace vantrel::assets
