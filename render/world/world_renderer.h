// The world renderer: terrain, placed objects, sky, water and shadows of the
// static world. A facade over its implementation; the world scene holds one
// for the whole run, initialises it when the world data loads and releases
// its GPU resources when the surface goes.
#pragma once

#include <memory>

namespace vantrel::world {

class WorldRenderer {
 public:
  WorldRenderer();
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  // Releases the GPU resources; the renderer is uninitialised afterwards.
  void release();
  // True after a successful init, false after release.
  bool isInitialized() const;
  // The world's origin region (x and z index); either pointer may be null.
  // (0, 0) until a world is loaded.
  void origin(int* x, int* z) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel::world
