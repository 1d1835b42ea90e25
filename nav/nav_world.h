// The navigation world of one area (the open field or a cave): its regions,
// grid and blockers. A default-constructed world is empty; the world scene
// sets its origin region and loads it.
#pragma once

namespace vantrel::nav {

class NavWorld {
 public:
  int originX = 0;  // region indices of the world origin
  int originZ = 0;
};

}  // namespace vantrel::nav
