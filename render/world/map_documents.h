// The map editor's documents as the service publishes them: the cartography
// manifest (minimap tiles by region) and the runtime map project, plus the
// project's request path. Both readers take untrusted bytes and never throw.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/world/map_project.h"

namespace vantrel::world {

// One tile of the cartography manifest.
struct CartographyTile {
  int32_t rx = 0;
  int32_t ry = 0;
  std::string signature;  // changes when the image changes; may be empty
  std::string url;        // absolute, or relative to the service's base URL
};

// Clears `tiles` and fills it from the manifest's "tiles" array: elements need
// numeric "rx" and "ry" (truncated, saturating at the 32-bit limits) and a
// string "url"; others are skipped. True when the text is a JSON object whose
// "tiles" is absent, null or an array.
bool parseCartographyManifest(std::string_view text, std::vector<CartographyTile>& tiles);

// "/map-editor/project?draft=1" or "?runtime=1", then "&layer=<layer>" for a
// non-empty layer: letters, digits and "*-._" kept, a blank as '+', every
// other byte as '%' and two upper-case hexadecimal digits.
std::string mapProjectPath(bool draft, const std::string& layer);

// The project document: nothing unless the text is a JSON object whose
// "project" is an object. "revision" and "runtimeRevision" are read from an
// integer or a finite number (0 otherwise; the runtime revision defaults to
// the revision), "gameVersion" from a string.
std::optional<MapProject> parseMapProject(std::string_view text);

}  // namespace vantrel::world
