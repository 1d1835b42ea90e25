// The map-editor project delivered by the service: objects added to or hidden
// from the world, terrain patches, declared regions, areas and actors. The
// world scene keeps the delivered revision and applies it to the renderer, the
// navigation and the audio areas.
//
// The record holds the parsed document; the lists the scene applies are
// derived from it here (one implementation of each rule). Regions are 1920
// units on a side; world coordinates are relative to the origin region.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"

namespace vantrel::world {

inline constexpr float kRegionUnits = 1920.0f;

// A blocked part of an instance: a polygon in the instance's local
// coordinates with its height range.
struct BlockedPart {
  std::vector<std::pair<float, float>> polygon;  // x, z
  float minY = 0.0f;
  float maxY = 0.0f;
};

struct ProjectInstance {
  std::string id;
  int regionX = 0;
  int regionZ = 0;
  float x = 0.0f, y = 0.0f, z = 0.0f;  // local to the region
  float yaw = 0.0f;
  float scale = 1.0f;
  std::string source;  // "game" (the game's assets) or "custom"
  int assetId = -1;    // game assets: the object information id, -1 none
  std::string modelPath;
  std::string customPath;
  bool deleted = false;
  // The instance hides an object of the game's own world.
  bool hidesOriginal = false;
  int originalObjectId = 0;
  std::vector<BlockedPart> blocked;
};

struct TerrainPatch {
  struct Water {
    int cell = 0;
    bool noHeight = false;
    float height = 0.0f;
  };
  int regionX = 0;
  int regionZ = 0;
  std::vector<std::pair<int, float>> heights;  // sample index, height
  std::vector<std::pair<int, int>> textures;   // cell index, texture id
  std::vector<std::pair<int, int>> customTextures;
  std::vector<Water> water;
  std::vector<std::pair<int, bool>> grass;  // cell index, on
};

struct ProjectArea {
  int regionX = 0;
  int regionZ = 0;
  bool hasRect = false;
  float rect[4] = {0, 0, 0, 0};
  std::string kind;
  std::string name;
};

struct RegionDeclaration {
  int x = 0;
  int z = 0;
  bool outsideGame = false;  // taken from an outside game's map
};

struct ProjectActor {
  std::string id;
};

// A hidden game-world object: region, object id and position.
struct HiddenOriginal {
  int regionX = 0;
  int regionZ = 0;
  int objectId = 0;
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// A blocked footprint in world coordinates.
struct Footprint {
  std::vector<std::pair<float, float>> polygon;
  float minY = 0.0f;
  float maxY = 0.0f;
};

// The shape of one object for the navigation: a name ("siege-struct", ...),
// the region cell and the region-local position, the yaw and scale, the
// vertical range around the position and the outline in the object's own
// frame (x across, z along its axis).
struct ObjectShape {
  std::string name;
  int regionX = 0;
  int regionZ = 0;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float yaw = 0.0f;
  float scale = 1.0f;
  float minY = 0.0f;
  float maxY = 0.0f;
  std::vector<std::pair<float, float>> outline;
};

// A navigation polygon made of an object shape, in world units.
struct NavShape {
  std::string name;
  Footprint footprint;
};

struct MapProject {
  struct Placement {
    int regionX = 0;
    int regionZ = 0;
    float localX = 0.0f, localY = 0.0f, localZ = 0.0f;
    float yaw = 0.0f;
    float scale = 1.0f;
    float world[3] = {0, 0, 0};
  };

  // The region key: z * 256 + x.
  static int regionKey(int regionX, int regionZ) { return regionZ * 256 + regionX; }
  // The instance's placement relative to the origin region.
  static Placement placement(const ProjectInstance& instance, int originX, int originZ);

  std::vector<HiddenOriginal> hiddenOriginals() const;
  // Not deleted, and of the game-asset kind with an asset id or a model path,
  // or of the kind "custom" with a custom path.
  std::vector<const ProjectInstance*> addedObjects() const;
  // The declared regions that have no client navigation; `outside` receives
  // how many were left out because they come from an outside game's map.
  std::vector<RegionDeclaration> declaredRegions(const std::function<bool(int x, int z)>& hasClientNav,
                                                 size_t& outside) const;
  std::vector<Footprint> blockedFootprints(int originX, int originZ) const;
  // The object shapes as navigation polygons in world units relative to the
  // region cell (regionX, regionZ); an outline of fewer than three points
  // gives no polygon.
  static std::vector<NavShape> buildNavShapes(const std::vector<ObjectShape>& objects, int regionX,
                                              int regionZ);

  int64_t revision = -1;  // -1 until a project is delivered
  // The revision the game client applies; a document without one gives it
  // the value of `revision`.
  int64_t runtimeRevision = -1;
  std::string gameVersion;
  // The document's "project" object as parsed, for the map layer to read.
  vantrel::net::Json project;
  std::vector<ProjectInstance> instances;
  std::vector<TerrainPatch> terrainPatches;
  std::vector<ProjectActor> actors;
  std::vector<ProjectArea> areas;
  std::vector<RegionDeclaration> regions;
};

}  // namespace vantrel::world
