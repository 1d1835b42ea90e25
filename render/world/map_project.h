// The map-editor project delivered by the service: objects added to or hidden
// from the world, terrain patches, declared regions, areas and actors. The
// world scene keeps the delivered revision and applies it to the renderer, the
// navigation and the audio areas.
#pragma once

#include <cstdint>

namespace vantrel::world {

struct MapProject {
  int64_t revision = -1;  // -1 until a project is delivered
};

}  // namespace vantrel::world
