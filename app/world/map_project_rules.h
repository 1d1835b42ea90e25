// Pure rules of the map project's application: the object information table,
// the model path of an added object and the web origin of the service.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "render/world/map_project.h"

namespace vantrel_app {

// Reads "object_ifo.tsv": for each line with a tab, the decimal number at the
// line's start (0 when none) maps to everything after the first tab; a later
// line replaces an earlier one. Lines without a tab are skipped.
void parseObjectInfo(std::string_view text, std::map<int, std::string>& out);

// Lower case with forward slashes; empty when the result would leave the data
// folder (a ".." segment, a leading "/", or a ":").
std::string normaliseModelPath(std::string_view path);

// The model path of an added object: "custom/" + its custom path for the
// kind "custom", else its own model path, else the table's entry for its
// asset id (the game's own table, taken as it is); empty when it has none, or
// when the project's path is unsafe.
std::string addedObjectModelPath(const vantrel::world::ProjectInstance& instance,
                                 const std::map<int, std::string>& objectModelPaths);

// "wss://host/..." -> "https://host", "ws://host/..." -> "http://host"; other
// schemes are kept; everything from the first "/" after "://" is cut.
std::string webOriginOf(const std::string& realtimeUrl);

}  // namespace vantrel_app
