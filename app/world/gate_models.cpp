// The teleport gate buildings that have a model of their own: placed once in
// the world renderer beside the map project's models, each settled on the
// ground as soon as the ground under it is known.
#include <algorithm>
#include <cmath>
#include <set>

#include "app/world/world_scene.h"
#include "core/log.h"

namespace vantrel_app {

namespace {

constexpr const char* kGateTag = "VantrelWorld";
constexpr double kRegionUnits = 1920.0;
constexpr double kGateModelsPeriod = 0.5;
constexpr float kCaveStep = 4.5f;
// The rendered terrain answers -1000 or less where it is not loaded.
constexpr float kTerrainUnknown = -1000.0f;

// "res/" and the model path in lower case with forward slashes.
std::string gateModelPath(const std::string& path) {
  std::string out = "res/";
  out.reserve(out.size() + path.size());
  for (char c : path) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    out += c;
  }
  return out;
}

}  // namespace

void WorldScene::placeGate(GatePlacement& gate, double height) {
  if (gate.offsetOn) {
    gate.scale = static_cast<float>(gate.modelScale);
    gate.renderX = static_cast<float>(gate.x - std::cos(gate.angle) * gate.offset * gate.modelScale);
    gate.renderZ = static_cast<float>(gate.z - std::sin(gate.angle) * gate.offset * gate.modelScale);
    gate.renderY = static_cast<float>(height - gate.modelScale * gate.heightOffset);
    gate.renderAngle = static_cast<float>(gate.angle);
  } else {
    gate.renderX = static_cast<float>(gate.x);
    gate.renderZ = static_cast<float>(gate.z);
    gate.renderY = static_cast<float>(height);
    gate.renderAngle = 0.0f;
  }
}

void WorldScene::updateGateModels() {
  if (!worldGpuReady) return;
  const double t = now();
  if (t - gateModelsAt < kGateModelsPeriod) return;
  gateModelsAt = t;

  const auto handOver = [this] {
    gateModels.clear();
    for (const GatePlacement& g : gatePlacements)
      gateModels.push_back(vantrel::world::ExtraModel{g.modelPath, g.regionX, g.regionZ, g.renderX, g.renderY,
                                                      g.renderZ, g.renderAngle, g.scale, g.dungeonId});
    return syncExtraModels();
  };

  // 1. The placements, once the gate list and the world are there.
  if (!gatesBuilt && !worldFlows.teleportGateList.empty() && worldRenderer.isReady()) {
    gatesBuilt = true;
    std::set<std::string> withModel;
    for (const auto& [name, value] : gateModelList)
      if (!value.empty() && value != "0") withModel.insert(name);
    for (const WorldFlows::TeleportGate& gate : worldFlows.teleportGateList) {
      const std::string& path = gate.ownModel.empty() ? gate.defaultModel : gate.ownModel;
      if (path.empty() || gate.regionCode == 0) continue;
      if (withModel.count(gate.name) == 0 && !gate.ownModelFlag) continue;
      GatePlacement p;
      p.modelPath = gateModelPath(path);
      p.regionCode = gate.regionCode & 0xFFFF;
      if (p.regionCode & 0x8000) {
        p.dungeonId = p.regionCode;
      } else {
        p.regionX = p.regionCode & 0xFF;
        p.regionZ = (p.regionCode >> 8) & 0xFF;
      }
      p.x = gate.x;
      p.y = gate.y;
      p.z = gate.z;
      p.angle = gate.angle;
      p.modelScale = gate.modelScale;
      p.offset = gate.offset;
      p.heightOffset = gate.heightOffset;
      p.offsetOn = !gate.ownModel.empty();
      placeGate(p, p.y);
      gatePlacements.push_back(std::move(p));
    }
    const int resolved = handOver();
    logPrint(
        kLogInfo, kGateTag,
        "gate models: %zu gate buildings with an own model, %d placements resolved (with the map project)",
        gatePlacements.size(), resolved);
  }

  // 2. Heights, where the ground is known now.
  int originX = 0, originZ = 0;
  worldRenderer.origin(&originX, &originZ);
  bool settled = false;
  for (GatePlacement& gate : gatePlacements) {
    if (gate.resolved) continue;
    double height = std::nan("");
    if (gate.dungeonId != 0) {
      if (!inCave || !caveNavLoaded || (caveId | 0x8000) != gate.dungeonId) continue;
      const float h = caveNav.standHeight(static_cast<float>(gate.x), static_cast<float>(gate.z),
                                          static_cast<float>(gate.y), kCaveStep);
      height = std::isnan(h) ? gate.y : h;
    } else {
      const double wx = gate.x + (gate.regionX - originX) * kRegionUnits;
      const double wz = gate.z + (gate.regionZ - originZ) * kRegionUnits;
      const float h = worldRenderer.terrainHeight(static_cast<float>(wx), static_cast<float>(wz));
      if (!(h > kTerrainUnknown)) continue;
      height = h;
    }
    gate.resolved = true;
    placeGate(gate, height);
    settled = true;
  }
  // 3.
  if (settled) handOver();
}

}  // namespace vantrel_app
