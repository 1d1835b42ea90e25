// Downloads of the map editor's project and of the map cartography, each on a
// worker thread of its own that its destructor joins. Held by the world scene;
// idle until configured and asked for.
#pragma once

namespace vantrel_app {

class MapProjectFetch {};

class CartographyFetch {};

}  // namespace vantrel_app
