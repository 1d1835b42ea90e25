#include "render/world/world_renderer.h"

#include <algorithm>
#include <filesystem>

namespace vantrel::world {

struct WorldRenderer::Impl {
  bool gpuReady = false;
  int originX = 0;
  int originZ = 0;
  WorldStats stats;
  WorldFileHooks hooks;
  int tilePool = kDefaultTilePool;
  bool reducedDetail = false;
  float timeOfDay = 0.0f;
  float staticRange = 0.0f;
  float staticHysteresis = 100.0f;
  uint32_t features = 0;
  std::string featureText;
  bool caveLightWeb = false;
  int ambientMode = -1;
  float ambientLevel = 0.0f;
  std::array<PointLight, kPointLights> pointLights{};
  std::string worldDir;
  int areaRefreshes = 0;
  bool ready = false;
  bool residencyPaused = false;
  std::vector<int> dungeons;
  int currentDungeon = -1;
  std::vector<HiddenObject> hidden;
  std::vector<ExtraModel> extras;
  std::vector<TerrainPatch> patches;
  std::vector<RegionDeclaration> declared;
  ViewChoices view;
  std::vector<std::string> viewCalls;
  void noteView(const char* name) {
    if (viewCalls.size() >= 64) viewCalls.erase(viewCalls.begin());
    viewCalls.emplace_back(name);
  }
};

WorldRenderer::WorldRenderer() : impl_(std::make_unique<Impl>()) {}

WorldRenderer::~WorldRenderer() = default;

bool WorldRenderer::init(const std::string& worldDir) {
  std::error_code ec;
  impl_->gpuReady = std::filesystem::is_regular_file(worldDir + "/world.txt", ec);
  impl_->worldDir = impl_->gpuReady ? worldDir : std::string();
  return impl_->gpuReady;
}

void WorldRenderer::release() {
  impl_->gpuReady = false;
  impl_->stats = WorldStats{};
}

bool WorldRenderer::isInitialized() const {
  return impl_->gpuReady;
}

void WorldRenderer::origin(int* x, int* z) const {
  if (x) *x = impl_->originX;
  if (z) *z = impl_->originZ;
}

const WorldStats& WorldRenderer::stats() const {
  return impl_->stats;
}

#if VANTREL_TEST_HOOKS
void WorldRenderer::setStatsForTesting(const WorldStats& stats) {
  impl_->stats = stats;
}
#endif

void WorldRenderer::setFileHooks(WorldFileHooks hooks) {
  impl_->hooks = std::move(hooks);
}

const WorldFileHooks& WorldRenderer::fileHooks() const {
  return impl_->hooks;
}

void WorldRenderer::setTilePoolSize(int layers) {
  impl_->tilePool = std::clamp(layers, 16, 1024);
}

int WorldRenderer::tilePoolSize() const {
  return impl_->tilePool;
}

void WorldRenderer::setReducedDetail(bool on) {
  impl_->noteView("setReducedDetail");
  impl_->reducedDetail = on;
}

bool WorldRenderer::reducedDetail() const {
  return impl_->reducedDetail;
}

void WorldRenderer::setTimeOfDay(float dayCount) {
  impl_->timeOfDay = dayCount;
}

float WorldRenderer::timeOfDay() const {
  return impl_->timeOfDay;
}

void WorldRenderer::setStaticViewRange(float range, float hysteresis) {
  impl_->noteView("setStaticViewRange");
  impl_->staticRange = range > 0.0f ? range : 0.0f;
  impl_->staticHysteresis = hysteresis < 0.0f ? 100.0f : hysteresis;
}

float WorldRenderer::staticViewRange() const {
  return impl_->staticRange;
}

float WorldRenderer::staticViewHysteresis() const {
  return impl_->staticHysteresis;
}

void WorldRenderer::setFeatures(uint32_t mask) {
  impl_->noteView("setFeatures");
  impl_->features = mask;
}

uint32_t WorldRenderer::features() const {
  return impl_->features;
}

uint32_t WorldRenderer::applyFeatureText(const std::string& text) {
  impl_->featureText = text;
  return impl_->features;
}

const std::string& WorldRenderer::featureText() const {
  return impl_->featureText;
}

void WorldRenderer::setShadowMapSize(int edge) {
  impl_->noteView("setShadowMapSize");
  impl_->view.shadowMapSize = edge;
}

void WorldRenderer::setShadowCompare(bool on) {
  impl_->noteView("setShadowCompare");
  impl_->view.shadowCompare = on;
}

void WorldRenderer::setFogHorizon(float distance) {
  impl_->noteView("setFogHorizon");
  impl_->view.fogHorizon = distance > 0.0f ? distance : 0.0f;
}

void WorldRenderer::setGroundCover(bool realGrass, float distance, float cameraFar, bool wind) {
  impl_->noteView("setGroundCover");
  impl_->view.groundCover = realGrass;
  impl_->view.groundCoverDistance = std::clamp(distance, 0.0f, 1.0f);
  impl_->view.groundCoverFar = cameraFar;
  impl_->view.groundCoverWind = wind;
}

void WorldRenderer::setEnvironmentShadows(bool on) {
  impl_->noteView("setEnvironmentShadows");
  impl_->view.environmentShadows = on;
}

void WorldRenderer::setLensFlare(bool on) {
  impl_->noteView("setLensFlare");
  impl_->view.lensFlare = on;
}

void WorldRenderer::setWorldObjectLod(bool on) {
  impl_->noteView("setWorldObjectLod");
  impl_->view.worldObjectLod = on;
}

void WorldRenderer::setLodDistance(float distance) {
  impl_->noteView("setLodDistance");
  impl_->view.lodDistance = std::clamp(distance, 10.0f, 1000.0f);
}

void WorldRenderer::setTextureDetail(int level) {
  impl_->noteView("setTextureDetail");
  impl_->view.textureDetail = level;
}

void WorldRenderer::setTextureAnisotropy(int level) {
  impl_->noteView("setTextureAnisotropy");
  impl_->view.textureAnisotropy = level;
}

void WorldRenderer::setObjectRangeCap(float distance) {
  impl_->noteView("setObjectRangeCap");
  impl_->view.objectRangeCap = distance > 0.0f ? distance : 0.0f;
}

const WorldRenderer::ViewChoices& WorldRenderer::viewChoices() const {
  return impl_->view;
}

const std::vector<std::string>& WorldRenderer::viewCalls() const {
  return impl_->viewCalls;
}

void WorldRenderer::setCaveLightWeb(bool on) {
  impl_->caveLightWeb = on;
}

bool WorldRenderer::caveLightWeb() const {
  return impl_->caveLightWeb;
}

void WorldRenderer::setAmbientMode(int mode, float level) {
  impl_->ambientMode = mode;
  impl_->ambientLevel = level;
}

int WorldRenderer::ambientMode() const {
  return impl_->ambientMode;
}

void WorldRenderer::setPointLights(const float (*positions)[4], const float (*colours)[4], int32_t count) {
  impl_->pointLights = {};
  if (positions == nullptr || colours == nullptr) return;
  const int32_t n = std::clamp<int32_t>(count, 0, kPointLights);
  for (int32_t i = 0; i < n; ++i) {
    std::copy(positions[i], positions[i] + 4, impl_->pointLights[size_t(i)].position.begin());
    std::copy(colours[i], colours[i] + 4, impl_->pointLights[size_t(i)].colour.begin());
  }
}

const std::array<PointLight, WorldRenderer::kPointLights>& WorldRenderer::pointLights() const {
  return impl_->pointLights;
}

void WorldRenderer::setHiddenObjects(std::vector<HiddenObject> objects) {
  impl_->hidden = std::move(objects);
}

const std::vector<HiddenObject>& WorldRenderer::hiddenObjects() const {
  return impl_->hidden;
}

int WorldRenderer::setExtraModels(std::vector<ExtraModel> models) {
  impl_->extras = std::move(models);
  if (!impl_->gpuReady) return 0;
  int resolved = 0;
  std::error_code ec;
  const std::filesystem::path dataDir = std::filesystem::path(impl_->worldDir).parent_path();
  for (const ExtraModel& model : impl_->extras) {
    if (std::filesystem::is_regular_file(dataDir / model.modelPath, ec)) ++resolved;
  }
  return resolved;
}

const std::vector<ExtraModel>& WorldRenderer::extraModels() const {
  return impl_->extras;
}

void WorldRenderer::setTerrainPatches(std::vector<TerrainPatch> patches) {
  impl_->patches = std::move(patches);
}

const std::vector<TerrainPatch>& WorldRenderer::terrainPatches() const {
  return impl_->patches;
}

void WorldRenderer::setDeclaredRegions(std::vector<RegionDeclaration> regions) {
  impl_->declared = std::move(regions);
}

const std::vector<RegionDeclaration>& WorldRenderer::declaredRegions() const {
  return impl_->declared;
}

void WorldRenderer::setLightOverride(bool) {
  ++impl_->areaRefreshes;
}

int WorldRenderer::areaRefreshes() const {
  return impl_->areaRefreshes;
}

bool WorldRenderer::isReady() const {
  return impl_->gpuReady && impl_->ready;
}

void WorldRenderer::setResidencyPaused(bool paused) {
  impl_->residencyPaused = paused;
}

bool WorldRenderer::residencyPaused() const {
  return impl_->residencyPaused;
}

void WorldRenderer::clearHiddenPlacements() {
  impl_->hidden.clear();
}

bool WorldRenderer::hasDungeon(int instanceId) const {
  return std::find(impl_->dungeons.begin(), impl_->dungeons.end(), instanceId) != impl_->dungeons.end();
}

bool WorldRenderer::loadDungeon(int instanceId) {
  if (!hasDungeon(instanceId)) return false;
  impl_->currentDungeon = instanceId;
  return true;
}

bool WorldRenderer::inDungeon() const {
  return impl_->currentDungeon >= 0;
}

void WorldRenderer::leaveDungeon() {
  impl_->currentDungeon = -1;
}

#if VANTREL_TEST_HOOKS
void WorldRenderer::setReadyForTesting(bool ready) {
  impl_->ready = ready;
}

void WorldRenderer::addDungeonForTesting(int instanceId) {
  impl_->dungeons.push_back(instanceId);
}
#endif

}  // namespace vantrel::world
