// Fuzz target: the remote configuration's small cache files. The same bytes are
// read as a rev file, a dismissed file and a device id file. The dismissed ids
// survive being written and read back, and a kept device id is its file's first
// line.
// fuzz-links: vantrel_assets
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assets/remote_config_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::assets;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)revisionFromText(text);
  const std::set<std::string> ids = dismissedIdsFromText(text);
  for (const std::string& id : ids) {
    if (id.empty() || id.find('\n') != std::string::npos || trimTrailingLineSpace(id).size() != id.size())
      __builtin_trap();
  }
  if (dismissedIdsFromText(dismissedFileText(ids)) != ids) __builtin_trap();
  if (const auto id = deviceIdFromText(text)) {
    if (id->size() < 16 || id->find('\n') != std::string::npos || text.substr(0, id->size()) != *id)
      __builtin_trap();
  }
  return 0;
}
