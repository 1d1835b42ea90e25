// Fuzz target: UI path normalisation and the built-in document lookup.
// fuzz-links: vantrel_ui
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/src/integration/file_interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string normalized = vantrel::ui::normalizePath(text);
  // Normalising is idempotent.
  if (vantrel::ui::normalizePath(normalized) != normalized) __builtin_trap();
  // The input split at its first line feed: a path, then a root.
  const size_t cut = text.find('\n');
  const std::string path = text.substr(0, cut);
  const std::string root = cut == std::string::npos ? std::string() : text.substr(cut + 1);
  vantrel::ui::builtInDocument(path, root);
  return 0;
}
