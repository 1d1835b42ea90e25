// The world scene's render passes: the world into an optional scaled scene
// target, effects, the blit, bloom, screen overlays, the UI, the previews and
// the bot-sleep dim; the debug overlay; the zone wall and the point lights.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/world/world_render_rules.h"
#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "core/log.h"
#include "core/props.h"
#include "gfx/math.h"

namespace vantrel_app {

namespace {

constexpr uint32_t kZoneWallTextureId = 0x5A0E0001;

uint16_t extent(uint32_t pixels) {
  return uint16_t(std::min<uint32_t>(pixels, 0xFFFF));
}

struct ColorVertex {
  float x, y, z;
  uint32_t abgr;
};

uint32_t abgrOf(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(g) << 8 | r;
}

}  // namespace

bool pcLegacyPace() {
  char value[vantrel::kPropertyValueBytes];
  vantrel::systemPropertyGet("debug.vantrel.pclegacypace", value);
  return value[0] == '1';
}

float sceneRenderScale(const vantrel::game::Settings& settings, bool desktop, double pixelScale) {
  if (!desktop) return float(settings.renderScale / 100.0);
  const double e = std::max(pixelScale > 0.0 ? pixelScale : 1.0, 0.5);
  const double ratio =
      vantrel::game::presetPixelRatio(false, e, settings.graphics, settings.renderScale / 100.0, 3.0);
  return float(std::clamp(ratio / e, 0.25, 1.0));
}

void WorldScene::render(int view, uint32_t width, uint32_t height) {
  (void)view;
  const bool desktop = context.uiMode == 1;
  // 1.
  const bool worldDrawn = worldGpuReady && phase >= WorldPhase::Connecting;
  const bool bloomWanted = worldDrawn && settings.bloomIntensity >= 1 && !lowEndMode;
  // 2-3.
  const float scale = worldDrawn ? sceneRenderScale(settings, desktop, desktopPixelScale()) : 1.0f;
  const bool target = postChain.prepare(width, height, scale, context.rendererKind, bloomWanted);
  const uint32_t targetWidth = target ? postChain.sceneWidth : width;
  const uint32_t targetHeight = target ? postChain.sceneHeight : height;
  // 4.
  const bool softParticles =
      fxReady && fxDirector.effects.ready() && settings.softParticles &&
      vantrel::assets::RemoteConfigService::instance().moduleEnabled("softParticles", false);
  // 5.
  const gfx::FrameBufferHandle sceneBuffer = target ? postChain.sceneTarget : gfx::FrameBufferHandle{};
  gfx::setViewFrameBuffer(kViewWorld, sceneBuffer);
  gfx::setViewFrameBuffer(kViewEffects, sceneBuffer);
  gfx::setViewRect(kViewWorld, 0, 0, extent(targetWidth), extent(targetHeight));
  gfx::setViewClear(kViewWorld, gfx::kClearColor | gfx::kClearDepth, 0x000000ff);
  auto applyOrder = [this](bool sceneTarget, bool soft) {
    if (postChain.softOrder >= 0 && postChain.softOrder != int(soft)) gfx::setViewOrder(0, 12, nullptr);
    const std::vector<uint16_t> order = sceneViewOrder(sceneTarget, soft);
    gfx::setViewOrder(0, uint16_t(order.size()), order.data());
    postChain.softOrder = int(soft);
  };
  if (worldDrawn) {
    // a. The camera: the camera rig's view and projection of this frame.
    const float* view = viewMatrix.data();
    const float* projection = projMatrix.data();
    gfx::setViewTransform(kViewWorld, view, projection);
    // d-f. Lights, footprints and the world: the renderers draw into view 0.
    applyPointLights();
    gfx::touch(kViewWorld);
    // h. The scene target: its order, the blit and bloom.
    if (target) {
      applyOrder(true, softParticles);
      postChain.orderApplied = true;
      if (gfx::isValid(postChain.blitProgram)) {
        setupFullscreenView(kViewBlit, gfx::FrameBufferHandle{}, width, height);
        postChain.drawQuad(kViewBlit, postChain.blitProgram, postChain.sceneColor, width, height, 0xFFFFFFFF,
                           gfx::kStateWriteRgb | gfx::kStateWriteA);
      }
      if (bloomWanted) {
        postChain.renderBloom(kViewBloomBright, width, height, float(settings.bloomIntensity) / 100.0f,
                              context.rendererKind);
        const int state = postChain.bloom.disabled ? 2 : gfx::isValid(postChain.bloom.brightProgram) ? 1 : 0;
        if (state != postChain.lastBloomState) {
          postChain.lastBloomState = state;
          ::logPrint(kLogInfo, "VantrelWorld", "bloom chain: %s",
                     state == 1   ? "ready"
                     : state == 0 ? "pending"
                                  : "failed (no bloom)");
        }
      }
    }
    // i. Effects (the debug command "fxoff" leaves them out for a baseline).
    if (fxReady && fxDirector.effects.ready() && fxDrawingEnabled) {
      if (!target) {
        if (postChain.orderApplied) {
          gfx::setViewOrder(0, 12, nullptr);
          postChain.orderApplied = false;
        }
        applyOrder(false, softParticles);
      }
      gfx::setViewRect(kViewEffects, 0, 0, extent(targetWidth), extent(targetHeight));
      gfx::setViewTransform(kViewEffects, view, projection);
      gfx::touch(kViewEffects);
    }
    // j. The camera record that picking uses.
    std::memcpy(lastCamera.view, view, sizeof(lastCamera.view));
    std::memcpy(lastCamera.projection, projection, sizeof(lastCamera.projection));
    lastCamera.width = float(width);
    lastCamera.height = float(height);
    lastCamera.valid = true;
    // k.
    drawScreenOverlays(width, height);
  } else {
    // 7.
    gfx::touch(kViewWorld);
    if (postChain.orderApplied) {
      gfx::setViewOrder(0, 12, nullptr);
      postChain.orderApplied = false;
    }
  }
  // 8. The UI.
  if (uiStarted) {
    gfx::setViewRect(kViewUi, 0, 0, extent(width), extent(height));
    ui.renderToView(kViewUi);
  }
  // 9.
  if (botSleep) drawBotSleepDim(width, height);
}

void WorldScene::drawScreenOverlays(uint32_t width, uint32_t height) {
  if (!gfx::isValid(program)) return;
  setupFullscreenView(kViewOverlays, gfx::FrameBufferHandle{}, width, height);
  const float w = float(width);
  const float h = float(height);
  // 1. Brightness.
  const BrightnessQuad quad = brightnessQuad(settings.brightness);
  if (phase >= WorldPhase::Connecting && quad.kind != BrightnessQuad::kNone) {
    gfx::TransientVertexBuffer tvb;
    gfx::allocTransientVertexBuffer(&tvb, 6, colorLayout);
    if (tvb.data != nullptr && tvb.numVertices >= 6) {
      const uint32_t c = quad.kind == BrightnessQuad::kDarken
                             ? abgrOf(0, 0, 0, quad.value)
                             : abgrOf(quad.value, quad.value, quad.value, 255);
      const ColorVertex v[6] = {{0, 0, 0, c}, {w, 0, 0, c}, {0, h, 0, c},
                                {w, 0, 0, c}, {w, h, 0, c}, {0, h, 0, c}};
      std::memcpy(tvb.data, v, sizeof(v));
      gfx::setVertexBuffer(0, &tvb);
      gfx::setState(gfx::kStateWriteRgb | (quad.kind == BrightnessQuad::kDarken
                                               ? gfx::kStateBlendAlpha
                                               : gfx::stateBlendFunc(gfx::kBlendDstColor, gfx::kBlendOne)));
      gfx::submit(kViewOverlays, program);
    }
  }
  // 2. The zone warning and darkness grids.
  const bool zoneWarning = brOutside;
  if (phase != WorldPhase::InWorld || (!zoneWarning && !(darknessLevel > 0.0f))) return;
  const double t = now();
  const float pulse = zoneWarningPulse(t);
  auto gridPass = [&](auto colourAt) {
    const uint32_t count = uint32_t(kOverlayGridColumns * kOverlayGridRows * 6);
    gfx::TransientVertexBuffer tvb;
    gfx::allocTransientVertexBuffer(&tvb, count, colorLayout);
    if (tvb.data == nullptr || tvb.numVertices < count) return;
    auto* out = reinterpret_cast<ColorVertex*>(tvb.data);
    auto vertex = [&](int column, int row) {
      const float x = w * float(column) / kOverlayGridColumns;
      const float y = h * float(row) / kOverlayGridRows;
      const float nx = (x - w * 0.5f) / (w * 0.5f);
      const float ny = (y - h * 0.5f) / (h * 0.5f);
      const OverlayColour c = colourAt(std::sqrt(nx * nx + ny * ny));
      return ColorVertex{x, y, 0.0f, abgrOf(c.r, c.g, c.b, c.a)};
    };
    for (int row = 0; row < kOverlayGridRows; ++row) {
      for (int column = 0; column < kOverlayGridColumns; ++column) {
        const ColorVertex a = vertex(column, row), b = vertex(column + 1, row), c = vertex(column, row + 1),
                          d = vertex(column + 1, row + 1);
        *out++ = a;
        *out++ = b;
        *out++ = c;
        *out++ = b;
        *out++ = d;
        *out++ = c;
      }
    }
    gfx::setVertexBuffer(0, &tvb);
    gfx::setState(gfx::kStateWriteRgb | gfx::kStateWriteA | gfx::kStateBlendAlpha);
    gfx::submit(kViewOverlays, program);
  };
  if (zoneWarning) gridPass([pulse](float d) { return zoneWarningColour(d, pulse); });
  if (darknessLevel > 0.0f) gridPass([this](float d) { return darknessColour(d, darknessLevel); });
}

void WorldScene::drawBotSleepDim(uint32_t width, uint32_t height) {
  if (!gfx::isValid(program)) return;
  gfx::TransientVertexBuffer tvb;
  gfx::allocTransientVertexBuffer(&tvb, 6, colorLayout);
  if (tvb.data == nullptr || tvb.numVertices < 6) return;
  setupFullscreenView(kViewBotSleepDim, gfx::FrameBufferHandle{}, width, height);
  const float w = float(width);
  const float h = float(height);
  const uint32_t c = abgrOf(0, 0, 0, kBotSleepDimAlpha);
  const ColorVertex v[6] = {{0, 0, 0, c}, {w, 0, 0, c}, {0, h, 0, c},
                            {w, 0, 0, c}, {w, h, 0, c}, {0, h, 0, c}};
  std::memcpy(tvb.data, v, sizeof(v));
  gfx::setVertexBuffer(0, &tvb);
  gfx::setState(gfx::kStateWriteRgb | gfx::kStateWriteA | gfx::kStateBlendAlpha);
  gfx::submit(kViewBotSleepDim, program);
}

void WorldScene::applyPointLights() {
  // The skill lights of the frame are the point lights; they reach the world
  // renderer through feedSkillLights.
}

void WorldScene::drawZoneWall(double seconds, float centreX, float centreZ, float radius, bool pulsing) {
  if (!fxReady || inCave) return;
  vantrel::render::EffectSystem& effects = fxDirector.effects;
  if (!effects.hasTexture(kZoneWallTextureId)) {
    std::vector<uint8_t> texels(64 * 64 * 4);
    for (int j = 0; j < 64; ++j) {
      for (int i = 0; i < 64; ++i) {
        const auto grey = uint8_t(std::lround(zoneWallTexel(i, j) * 255.0f));
        std::fill_n(texels.begin() + (size_t(j) * 64 + size_t(i)) * 4, 4, grey);
      }
    }
    effects.createTexture(kZoneWallTextureId, 64, 64, std::move(texels));
  }
  std::vector<ZoneWallVertex> wall;
  std::vector<uint16_t> indices;
  buildZoneWall(seconds, centreX, centreZ, radius, pulsing, float(localPlayer.y), wall, indices);
  std::vector<vantrel::render::EffectSystem::MeshVertex> mesh(wall.size());
  for (size_t i = 0; i < wall.size(); ++i)
    mesh[i] = {wall[i].x, wall[i].y, wall[i].z, wall[i].abgr, wall[i].u, wall[i].v};
  effects.drawMesh(kZoneWallTextureId, mesh, indices);
}

void WorldScene::drawOverlay(int column, int row) {
  if (!overlayOn) return;
  const auto x = uint16_t(std::max(column, 0));
  auto line = [row](int k) { return uint16_t(std::max(row + k, 0)); };
  const std::string transport = session.transportState();
  const std::string status = session.statusText();
  gfx::dbgTextPrintf(x, line(0), 0x0B, "scene: world phase %d  %s  %s  reconnects %d", phase,
                     transport.c_str(), status.c_str(), session.reconnects);
  if (phase == WorldPhase::Boot) {
    const AssetBoot::Status boot = assetBoot.status();
    const uint64_t percent = boot.phase == AssetBoot::Ready ? 100
                             : boot.bytesTotal == 0
                                 ? 0
                                 : std::min<uint64_t>(boot.bytesDone * 100 / boot.bytesTotal, 100);
    gfx::dbgTextPrintf(x, line(1), 0x0B, "assets: phase %d  %llu%%  %s", boot.phase,
                       static_cast<unsigned long long>(percent), boot.error.c_str());
  }
  if (worldGpuReady) {
    size_t actors = 0;
    remoteEntities.forEach([&actors](const RemoteEntities::Info&) { ++actors; });
    gfx::dbgTextPrintf(x, line(1), 0x0F, "regions %d/%d draws t%u o%u inst %u | actors %zu draws %u tris %u",
                       0, 0, 0u, 0u, 0u, actors, 0u, 0u);
  }
  if (fxReady) {
    gfx::dbgTextPrintf(
        x, line(5), 0x0B,
        "fx eff %u part %u inst %u draws %u thin %u hid %u scale %.2f over %.1f tex %.1fMB %.2fms", 0u, 0u,
        0u, 0u, 0u, 0u, 1.0, 0.0, double(fxDirector.effects.stats().textureGpuBytes) / 1048576.0, 0.0);
  }
  if (inWorld) {
    gfx::dbgTextPrintf(x, line(2), 0x0E, "pos (%.1f, %.1f, %.1f) yaw %.0f deg  auth err %.1f  snaps %u",
                       localPlayer.x, localPlayer.y, localPlayer.z, camYaw * 180.0 / M_PI,
                       overlayCounters.authorityError, overlayCounters.snapshots);
    size_t players = 0, mobs = 0, npcs = 0;
    remoteEntities.forEach([&](const RemoteEntities::Info& info) {
      if (info.kind == "player")
        ++players;
      else if (info.kind == "mob")
        ++mobs;
      else if (info.kind == "npc")
        ++npcs;
    });
    gfx::dbgTextPrintf(x, line(3), 0x0A,
                       "orders %u stops %u | remote players %zu mobs %zu npcs %zu | snaps rx %u",
                       overlayCounters.orders, overlayCounters.stops, players, mobs, npcs,
                       overlayCounters.snapshotsReceived);
    gfx::dbgTextPrintf(
        x, line(4), 0x0D,
        "target %lld auto %d hp %.0f/%.0f mp %.0f lvl %.0f exp %.0f | dealt %u taken %u rej %s",
        static_cast<long long>(combat.targetId), combat.pendingAttack ? 1 : 0, ownHp, ownMaxHp,
        overlayCounters.mp, double(gameState.level), overlayCounters.experience, overlayCounters.dealt,
        overlayCounters.taken, overlayCounters.rejection.c_str());
  }
}

}  // namespace vantrel_app
