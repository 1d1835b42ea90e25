// The world scene's view settings: gathers the settings, the remote switches,
// the debug properties and the device facts, plans the view and hands it to
// the renderers, the effects and the scene's own members, with one log line.
#include "app/world/wiring/view_settings_rules.h"
#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "core/log.h"
#include "core/props.h"

namespace vantrel_app {
namespace {

std::string viewProperty(const char* key) {
  char value[vantrel::kPropertyValueBytes] = {};
  vantrel::systemPropertyGet(key, value);
  return value;
}

}  // namespace

void WorldScene::applyViewSettings() {
  const auto& config = vantrel::assets::RemoteConfigService::instance();
  const bool desktop = context.uiMode == 1;

  // 1. The adaptive quality switch.
  const bool adaptiveOn = settings.adaptiveQuality && config.moduleEnabled("adaptiveQuality");
  if (adaptiveOn != qualityGovernor.enabled) {
    qualityGovernor.enabled = adaptiveOn;
    if (!adaptiveOn) {
      qualityGovernor.level = 0;
      qualityGovernor.downgradeMark = 0.0;
    }
    qualityGovernor.upHold = qualityGovernor.downHold = 0.0;
    qualityGovernor.sinceViewChange = 0.0;
    qualityGovernor.resetSamples();
  }

  // 2-4. The inputs of the plan (the device probe measures once).
  probeDevice();
  view::ViewInput in;
  in.settings = settings;
  in.desktop = desktop;
  in.adaptiveLevel = qualityGovernor.level;
  in.webShadow = config.moduleEnabled("webShadow");
  in.lensFlareModule = config.moduleEnabled("lensFlare");
  in.fogFarStatics = config.moduleEnabled("fogFarStatics");
  in.toasterProperty = viewProperty("debug.vantrel.toaster");
  in.slowDevice = lowTierGpu;
  staticCap.enabled = propertyOrRemote("debug.vantrel.bgcapauto", "bgcapauto") != "0";
  in.staticCapText =
      desktop ? viewProperty("debug.vantrel.bgcap") : propertyOrRemote("debug.vantrel.bgcap", "bgcap");
  in.staticsCapAuto = staticCap.enabled;
  in.staticsCapReduced = staticCap.reduced;
  in.ramMb = ramMb;
  in.cpuCores = cores;
  const view::ViewPlan plan = view::planView(in);

  // 5-7.
  toaster = plan.toaster;
  if (fxReady) fxDirector.effects.toasterLimit = plan.toasterLimit;
  worldRenderer.setReducedDetail(plan.constrained);
  worldRenderer.setShadowMapSize(plan.shadowMapSize);
  fxDirector.setDesktopProfile(plan.desktopProfile);
  constrained = plan.constrained;
  if (!constrained) {
    qualityGovernor.level = 0;
    qualityGovernor.downgradeMark = 0.0;
  }
  actorEffectRange = plan.actorEffectRange;
  worldRenderer.setFeatures(plan.features);
  shadowsOn = plan.shadowsOn;
  actorShadows = plan.actorShadows;
  worldRenderer.setShadowCompare(plan.shadowCompare);

  // 8-12.
  viewDistance = plan.cameraFar;
  worldRenderer.setFogHorizon(plan.fogHorizon);
  worldRenderer.setGroundCover(plan.groundCover, plan.groundCoverDistance, plan.cameraFar, plan.wind);
  worldRenderer.setEnvironmentShadows(plan.environmentShadows);
  worldRenderer.setLensFlare(plan.lensFlare);
  worldRenderer.setWorldObjectLod(plan.worldObjectLod);
  worldRenderer.setLodDistance(plan.lodDistance);
  worldRenderer.setTextureDetail(plan.textureDetail);
  worldRenderer.setTextureAnisotropy(plan.textureAnisotropy);
  actorRenderer.setTextureDetail(plan.textureDetail);
  actorRenderer.setTextureAnisotropy(plan.textureAnisotropy);

  // 13-15.
  worldRenderer.setObjectRangeCap(plan.objectRangeCap);
  worldRenderer.setStaticViewRange(plan.staticsRadius, plan.hysteresis);
  actorRenderer.setViewRadius(plan.actorRadius, plan.hysteresis);
  logPrint(kLogInfo, "VantrelWorld", "%s", view::viewRadiusLine(plan).c_str());
  skillLights.enabled = plan.skillLights;
}

}  // namespace vantrel_app
