// Fuzz target: the map editor's documents from the service, the cartography
// manifest and the map project. Neither reader fails on any bytes; an accepted
// manifest keeps only tiles with a URL, and a project's runtime revision
// defaults to its revision.
// fuzz-links: vantrel_render
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "render/world/map_documents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<vantrel::world::CartographyTile> tiles(1);
  if (!vantrel::world::parseCartographyManifest(text, tiles) && !tiles.empty()) std::abort();
  std::optional<vantrel::world::MapProject> project = vantrel::world::parseMapProject(text);
  if (project && project->project.type != vantrel::net::Json::Type::Object) std::abort();
  vantrel::world::mapProjectPath(size % 2 == 0, std::string(text.substr(0, 64)));
  return 0;
}
