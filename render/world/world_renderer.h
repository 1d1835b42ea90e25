// The world renderer: terrain, placed objects, sky, water and shadows of the
// static world. A facade over its implementation; the world scene holds one
// for the whole run, initialises it when the world data loads and releases
// its GPU resources when the surface goes.
//
// Until the terrain and object drawing are in, the facade keeps the view
// settings it is given and answers `init` from the world folder's index file,
// so the world load runs against its real answers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/world/map_project.h"

namespace vantrel::world {

// How the renderer reaches the files of the world folder it does not hold yet:
// whether a file may be used, that it is wanted, that it was refused, and a
// fetch from the shared file cache into a string (true when fetched).
struct WorldFileHooks {
  std::function<bool(const std::string& name)> isFileReady;
  std::function<void(const std::string& name)> requestFile;
  std::function<void(const std::string& name)> rejectFile;
  std::function<bool(const std::string& name, std::string& bytes)> fetchFile;
};

// The renderer's memory and load statistics.
struct WorldStats {
  int64_t terrainTextureGpuBytes = 0;
  int64_t geometryGpuBytes = 0;
  int64_t tileLayersUsedMb = 0;
  int64_t tilePoolMb = 0;
  int64_t packageMapBytes = 0;
  // The load of the area around the camera: near regions listed, resident
  // and still loading.
  int nearRegionsListed = 0;
  int nearRegionsResident = 0;
  int regionLoadsPending = 0;
  // Textures of the world's parts: waiting, ready, missing; parts drawn
  // without a texture; stuck loads the watchdog caught.
  uint32_t texturesPending = 0;
  uint32_t texturesReady = 0;
  uint32_t texturesMissing = 0;
  uint32_t partsWithoutTexture = 0;
  uint32_t watchdog = 0;
};

// One model drawn in addition to the world's own objects (map project objects,
// gate buildings): a model path and its placement in a region.
struct ExtraModel {
  std::string modelPath;
  int regionX = 0;
  int regionZ = 0;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float yaw = 0.0f;
  float scale = 1.0f;
  int dungeonId = 0;  // a model inside a dungeon: its 16-bit code; 0 in the field
};

// A world object hidden by the map project.
struct HiddenObject {
  int regionKey = 0;  // z * 256 + x
  int objectId = 0;
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// One of the two point lights of skill effects that the terrain and object
// programs take: a position with its range (x, y, z, range) and a colour
// (r, g, b, a).
struct PointLight {
  std::array<float, 4> position{};
  std::array<float, 4> colour{};
};

class WorldRenderer {
 public:
  static constexpr int kPointLights = 2;

  static constexpr int kDefaultTilePool = 256;

  WorldRenderer();
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  // Initialises over the world folder; false when it holds no "world.txt".
  bool init(const std::string& worldDir);
  // Releases the GPU resources; the renderer is uninitialised afterwards.
  void release();
  // True after a successful init, false after release.
  bool isInitialized() const;
  // The world's origin region (x and z index); either pointer may be null.
  // (0, 0) until a world is loaded.
  void origin(int* x, int* z) const;
  const WorldStats& stats() const;
#if VANTREL_TEST_HOOKS
  void setStatsForTesting(const WorldStats& stats);
#endif

  void setFileHooks(WorldFileHooks hooks);
  const WorldFileHooks& fileHooks() const;

  // ---- The world frame's calls ----
  void update(float dt) {
    ++updates;
    lastUpdateDt = dt;
  }
  // The terrain height at (x, z); -1000 or below when there is none.
  float terrainHeight(float x, float z) const { return terrainSource ? terrainSource(x, z) : -1000.0f; }
  // The distance to the first object that the ray from `origin` along `dir`
  // hits within `maxLength` (the two values size the probe); `maxLength`
  // when none does.
  float firstObjectHit(const float origin[3], const float dir[3], float maxLength, float radius,
                       float margin) const {
    return objectRaySource ? objectRaySource(origin, dir, maxLength, radius, margin) : maxLength;
  }
  void setEye(float x, float y, float z) {
    eye[0] = x;
    eye[1] = y;
    eye[2] = z;
  }
  void setFocus(float x, float z) {
    focus[0] = x;
    focus[1] = z;
    focusSet = true;
  }
  // The adaptive quality's budget factor (1 full .. 2 lightest).
  void setBudgetFactor(float factor) { budgetFactor = factor; }
  void setCaveMode(bool on) { caveMode = on; }
  // The world objects within `radius` of (x, z).
  std::vector<int> objectsNear(float x, float z, float radius) const {
    return objectsSource ? objectsSource(x, z, radius) : std::vector<int>{};
  }
  std::function<std::vector<int>(float x, float z, float radius)> objectsSource;
  // The aerial tile of region (x, z): a 256 x 256 RGBA picture drawn from
  // above over the region, for minimaps without a stock image. 0 not
  // available, 1 in progress, 2 ready (`rgba` filled). Not available until
  // the terrain drawing answers through `aerialSource`.
  static constexpr int kAerialTileSide = 256;
  int renderAerialTile(int regionX, int regionZ, std::vector<uint8_t>& rgba) {
    return aerialSource ? aerialSource(regionX, regionZ, rgba) : 0;
  }
  std::function<int(int regionX, int regionZ, std::vector<uint8_t>& rgba)> aerialSource;
  // What answers the terrain and object queries (the loaded world).
  std::function<float(float x, float z)> terrainSource;
  std::function<float(const float* origin, const float* dir, float maxLength, float radius, float margin)>
      objectRaySource;
  int updates = 0;
  float lastUpdateDt = 0.0f;
  float eye[3] = {0.0f, 0.0f, 0.0f};
  float focus[2] = {0.0f, 0.0f};
  bool focusSet = false;
  float budgetFactor = 1.0f;
  bool caveMode = false;

  // Layers of the terrain tile pool, clamped to 16..1024; used by the next init.
  void setTilePoolSize(int layers);
  int tilePoolSize() const;

  // View settings.
  void setReducedDetail(bool on);
  bool reducedDetail() const;
  // The day count; its fractional part is the time of day.
  void setTimeOfDay(float dayCount);
  float timeOfDay() const;
  // Static objects beyond `range` are not drawn; `hysteresis` keeps them from
  // flickering at the edge. A range that is not positive gives 0, a negative
  // hysteresis 100.
  void setStaticViewRange(float range, float hysteresis);
  float staticViewRange() const;
  float staticViewHysteresis() const;
  void setFeatures(uint32_t mask);
  uint32_t features() const;
  // Takes the "debug.vantrel.features" text; the mask it reads comes with the
  // terrain drawing, until then the mask stays and is returned.
  uint32_t applyFeatureText(const std::string& text);
  const std::string& featureText() const;
  // The view settings' choices beside the reduced detail, the static view
  // range and the feature mask.
  struct ViewChoices {
    int shadowMapSize = 2048;
    bool shadowCompare = false;  // single-detail shadow comparison
    float fogHorizon = 0.0f;     // 0: no fog horizon
    bool groundCover = false;
    float groundCoverDistance = 0.0f;  // 0..1 of the far plane
    float groundCoverFar = 0.0f;
    bool groundCoverWind = false;
    bool environmentShadows = false;
    bool lensFlare = false;
    bool worldObjectLod = true;
    float lodDistance = 120.0f;  // 10..1000
    int textureDetail = 1;
    int textureAnisotropy = 4;
    float objectRangeCap = 0.0f;  // 0: unlimited
  };
  void setShadowMapSize(int edge);
  void setShadowCompare(bool on);
  void setFogHorizon(float distance);
  void setGroundCover(bool realGrass, float distance, float cameraFar, bool wind);
  void setEnvironmentShadows(bool on);
  void setLensFlare(bool on);
  void setWorldObjectLod(bool on);
  void setLodDistance(float distance);
  void setTextureDetail(int level);
  void setTextureAnisotropy(int level);
  // Static objects are never drawn beyond `distance` (0: no limit).
  void setObjectRangeCap(float distance);
  const ViewChoices& viewChoices() const;
  // The names of the view setters in the order they were called (the last
  // 64), so the scene's order can be checked.
  const std::vector<std::string>& viewCalls() const;
  void setCaveLightWeb(bool on);
  bool caveLightWeb() const;
  void setAmbientMode(int mode, float level);
  // The area around the player is loaded again (keep: regions next to the
  // old area stay).
  void setLightOverride(bool keepIfAdjacent);
  int areaRefreshes() const;
  // The area around the camera is ready.
  bool isReady() const;
  // Holds the field's region residency while the player is in a cave.
  void setResidencyPaused(bool paused);
  bool residencyPaused() const;
  // Shows every placement the server switched off again.
  void clearHiddenPlacements();
  // Caves: whether the world holds a cave's data, the cave shown, and the
  // release of the cave's world data on the way back to the field.
  bool hasDungeon(int instanceId) const;
  bool loadDungeon(int instanceId);
  bool inDungeon() const;
  void leaveDungeon();
#if VANTREL_TEST_HOOKS
  void setReadyForTesting(bool ready);
  void addDungeonForTesting(int instanceId);
#endif
  int ambientMode() const;
  // Zeroes both point lights, then, when both arrays are given, copies the
  // first min(count, 2) of them.
  void setPointLights(const float (*positions)[4], const float (*colours)[4], int32_t count);
  const std::array<PointLight, kPointLights>& pointLights() const;

  // Map project content.
  void setHiddenObjects(std::vector<HiddenObject> objects);
  const std::vector<HiddenObject>& hiddenObjects() const;
  // Returns how many of the models resolved to a model file of the data folder.
  int setExtraModels(std::vector<ExtraModel> models);
  const std::vector<ExtraModel>& extraModels() const;
  void setTerrainPatches(std::vector<TerrainPatch> patches);
  const std::vector<TerrainPatch>& terrainPatches() const;
  void setDeclaredRegions(std::vector<RegionDeclaration> regions);
  const std::vector<RegionDeclaration>& declaredRegions() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel::world
