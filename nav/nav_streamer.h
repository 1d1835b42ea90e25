// Streams the navigation of the field region by region around a focus point
// into a NavWorld. Destroying the streamer stops its work first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "nav/nav_world.h"

namespace vantrel::nav {

class NavStreamer {
 public:
  // The file hook's answers: the bytes were read, or the file was asked for.
  enum FileState : int { Missing = 0, Requested = 1, Ready = 2 };
  using FileHook = std::function<FileState(const std::string& name, std::vector<uint8_t>* bytes)>;

  explicit NavStreamer(NavWorld& world) : world_(world) {}
  NavStreamer(const NavStreamer&) = delete;
  NavStreamer& operator=(const NavStreamer&) = delete;

  NavWorld& world() { return world_; }
  // The point the streamer loads regions around (scene coordinates).
  void setFocus(float x, float z) {
    focusX_ = x;
    focusZ_ = z;
    hasFocus_ = true;
  }
  bool hasFocus() const { return hasFocus_; }
  float focusX() const { return focusX_; }
  float focusZ() const { return focusZ_; }
  // Drops the queue and the loaded regions (entering a cave).
  void reset() {
    hasFocus_ = false;
    ++resets_;
  }
  int resets() const { return resets_; }
  // The regions that have a navigation file ("nr_<x>_<z>.vnav").
  void setCensus(std::vector<std::pair<int, int>> regions) { census_ = std::move(regions); }
  const std::vector<std::pair<int, int>>& census() const { return census_; }
  void setFileHook(FileHook hook) { fileHook_ = std::move(hook); }
  const FileHook& fileHook() const { return fileHook_; }
  bool holdsRegion(int x, int z) const {
    for (const auto& region : census_) {
      if (region.first == x && region.second == z) return true;
    }
    return false;
  }

 private:
  float focusX_ = 0.0f;
  float focusZ_ = 0.0f;
  bool hasFocus_ = false;
  int resets_ = 0;
  NavWorld& world_;
  std::vector<std::pair<int, int>> census_;
  FileHook fileHook_;
};

}  // namespace vantrel::nav
