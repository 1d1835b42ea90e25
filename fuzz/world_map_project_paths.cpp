// The map project's object information table and model path rule over
// arbitrary text: a path the rule gives never leaves the data folder (no ".."
// segment, no leading "/", no ":", no backslash) and is lower case.
// fuzz-links: vantrel_app
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "app/world/map_project_rules.h"

namespace {

void checkSafe(const std::string& path) {
  if (path.empty()) return;
  if (path.front() == '/' || path.find(':') != std::string::npos || path.find('\\') != std::string::npos) {
    std::abort();
  }
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) std::abort();
    start = end + 1;
  }
  for (char c : path) {
    if (c >= 'A' && c <= 'Z') std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::map<int, std::string> table;
  vantrel_app::parseObjectInfo(text, table);
  for (const auto& [id, path] : table) {
    if (path.find('\n') != std::string::npos) std::abort();
  }
  vantrel::world::ProjectInstance instance;
  instance.source = "game";
  instance.modelPath = text;
  checkSafe(vantrel_app::addedObjectModelPath(instance, table));
  instance.source = "custom";
  instance.customPath = text;
  checkSafe(vantrel_app::addedObjectModelPath(instance, table));
  return 0;
}
