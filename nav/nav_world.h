// The navigation world of one area (the open field or a cave): its regions,
// grid and blockers. A default-constructed world is empty; the world scene
// sets its origin region and loads it.
//
// Until the mesh search and the region ingestion are in, the world keeps what
// its readers give it: the origin, the region and dungeon records of a blob
// (counted), the blocked areas, the footprints and height patches of the map
// project and the hidden objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::nav {

// A polygon the editor blocked, with its bounds and height range.
struct NavArea {
  std::vector<std::pair<double, double>> polygon;  // x, z
  double minX = 0, minZ = 0, maxX = 0, maxZ = 0, minY = 0, maxY = 0;
};

// What the blob reader gives: the header and the counts of what it read.
struct NavBlob {
  int32_t originX = 0;
  int32_t originZ = 0;
  uint32_t version = 0;
  size_t navCount = 0;
  std::vector<std::pair<int32_t, int32_t>> regions;  // x, z of each region record
  bool hasDungeon = false;
  size_t dungeonObjects = 0;
  std::vector<std::pair<int32_t, int32_t>> caveLinks;
};

// Reads a navigation blob; false with the reader's message ("bad magic",
// "unsupported version", "bad header", "truncated blob (navs)", "truncated blob
// (regions)", "truncated blob (dungeon)", "truncated blob (cave links)", "bad
// nav id") when the bytes do not hold one whole. Never reads outside the bytes.
bool readNavBlob(const uint8_t* data, size_t size, NavBlob& out, std::string* error);

// Reads "nav_blocked.vnba". False for a short file, a wrong magic or a count
// larger than the file (out unchanged), or when the data ran out (out holds the
// areas read, the last one partly).
bool readBlockedAreaFile(const uint8_t* data, size_t size, std::vector<NavArea>& out);

class NavWorld {
 public:
  // Reads a blob into `world`; on failure the world is untouched and `error`
  // holds the reader's message.
  static bool loadBlob(const uint8_t* data, size_t size, NavWorld& world, std::string& error);
  // Fills the world from a read blob: a dungeon blob becomes the cave, any
  // other the field.
  void build(const NavBlob& blob);
  bool readBlockedAreas(const uint8_t* data, size_t size) {
    return readBlockedAreaFile(data, size, blockedAreas);
  }

  size_t regionCount() const { return regions.size(); }
  // The walkable height at (x, z); NaN where the world has no surface.
  // Until the navigation meshes are read, the surface comes from `surface`.
  float heightAt(float x, float z) const {
    return surface ? surface(x, z) : std::numeric_limits<float>::quiet_NaN();
  }
  std::function<float(float x, float z)> surface;
  // The height to stand on at (x, z) for something at height y, looking at
  // most `step` up; NaN where there is none. Until the navigation meshes are
  // read there is one surface, so it is the walkable height.
  float standHeight(float x, float z, float /*y*/, float /*step*/) const { return heightAt(x, z); }
  bool isDungeon() const { return dungeon; }
  // Whether the straight segment between two points is blocked: it crosses a
  // blocked area, a footprint or a placed obstacle whose height range it
  // passes through, or the walkable surface climbs or falls more than
  // `kMaxStep` between two samples along it (a wall, a cliff).
  static constexpr float kMaxStep = 60.0f;
  bool segmentBlocked(const float from[3], const float to[3]) const;
  // Whether a blocked area, footprint or obstacle crosses the segment.
  bool areasBlock(const float from[3], const float to[3]) const;
  // The height to follow at (x, z) from height y, climbing at most `step`;
  // NaN where there is none.
  float followHeight(float x, float z, float y, float step) const { return standHeight(x, z, y, step); }
  // Walks the straight segment from (x0, z0) at height y0 to (x1, z1): the
  // height at its end, or NaN when a blocked area crosses it or the end has
  // no surface.
  float traceSegment(float x0, float z0, float y0, float x1, float z1) const;
  // Whether a blocked area, footprint or obstacle crosses the straight line
  // between two points (within its height range when it has one); unlike
  // segmentBlocked, the surface between them is not looked at.
  bool lineBlocked(double ax, double ay, double az, double bx, double by, double bz) const;

  // The map project's hidden world objects (region key, object id).
  void setObjectHidden(int regionKey, int objectId, bool hidden);
  bool isObjectHidden(int regionKey, int objectId) const {
    return hiddenObjects.count({regionKey, objectId}) != 0;
  }

  int originX = 0;  // region indices of the world origin
  int originZ = 0;
  std::vector<std::pair<int32_t, int32_t>> regions;
  bool dungeon = false;
  std::vector<NavArea> blockedAreas;
  std::vector<NavArea> extraFootprints;  // the map project's blocked footprints
  std::set<std::pair<int, int>> hiddenObjects;
  // The map project's height samples: region x, z, sample index, height.
  struct HeightPatch {
    int regionX = 0;
    int regionZ = 0;
    int sample = 0;
    float height = 0.0f;
  };
  std::vector<HeightPatch> heightPatches;
  void setHeightPatches(std::vector<HeightPatch> patches) { heightPatches = std::move(patches); }

  // Obstacles the world placed while the character played (gates, walls,
  // added objects); a new world entry starts without them.
  std::vector<NavArea> dynamicAreas;
  void clearDynamic() { dynamicAreas.clear(); }
};

}  // namespace vantrel::nav
