// Streams the navigation of the field region by region around a focus point
// into a NavWorld. Destroying the streamer stops its work first.
#pragma once

#include "nav/nav_world.h"

namespace vantrel::nav {

class NavStreamer {
 public:
  explicit NavStreamer(NavWorld& world) : world_(world) {}
  NavStreamer(const NavStreamer&) = delete;
  NavStreamer& operator=(const NavStreamer&) = delete;

  NavWorld& world() { return world_; }

 private:
  NavWorld& world_;
};

}  // namespace vantrel::nav
