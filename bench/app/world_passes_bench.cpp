// The world label pass for 500 remote entities on the stand-ins, beside the
// stable sort and cut of the same label groups alone; and the scene's render
// on the no-op renderer through the scene target with bloom, beside drawing
// straight to the back buffer. "share_of_16.7ms" is the cost as a share of a
// 60 Hz frame.
#include <benchmark/benchmark.h>

#include "app/world/world_label_rules.h"
#include "app/world/world_scene.h"
#include "gfx/gfx.h"
#include "gfx/math.h"

namespace {

using namespace vantrel_app;

void passShareOfFrame(benchmark::State& state) {
  state.counters["share_of_16.7ms"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void placeEntities(WorldScene& scene, int count) {
  for (int i = 0; i < count; ++i) {
    RemoteEntities::Info info;
    info.id = 100 + i;
    info.kind = i % 3 == 0 ? "player" : i % 3 == 1 ? "mob" : "npc";
    info.name = "entity " + std::to_string(i);
    info.x = (i % 25) * 8.0 - 100.0;
    info.z = -(i / 25) * 8.0;
    scene.remoteEntities.entities[info.id] = info;
  }
}

void prepareLabelScene(WorldScene& scene) {
  scene.uiStarted = true;
  scene.phase = WorldPhase::InWorld;
  scene.inWorld = true;
  scene.ownId = 1;
  scene.ownName = "Me";
  const float eye[3] = {0.0f, 40.0f, 60.0f};
  const float at[3] = {0.0f, 20.0f, 0.0f};
  gfx::math::mtxLookAt(scene.lastCamera.view, eye, at, nullptr);
  gfx::math::mtxProj(scene.lastCamera.projection, 50.0f, 16.0f / 9.0f, 1.0f, 1000.0f, true);
  scene.lastCamera.width = 1920;
  scene.lastCamera.height = 1080;
  scene.lastCamera.valid = true;
}

void BM_LabelPass500(benchmark::State& state) {
  WorldScene scene;
  prepareLabelScene(scene);
  placeEntities(scene, 500);
  double t = 1.0;
  for (auto _ : state) {
    scene.fillWorldLabels(t);
    t += 0.016;
  }
  passShareOfFrame(state);
}
BENCHMARK(BM_LabelPass500);

void BM_LabelGroupSortAlone500(benchmark::State& state) {
  std::vector<LabelGroup> groups(501);
  for (size_t i = 0; i < groups.size(); ++i) {
    groups[i].priority = i == 0 ? 0 : int(1 + i % 3);
    vantrel::ui::WorldLabel label;
    label.text = "entity " + std::to_string(i);
    groups[i].labels.push_back(label);
  }
  std::vector<vantrel::ui::WorldLabel> out;
  for (auto _ : state) {
    std::vector<LabelGroup> copy = groups;
    out.clear();
    benchmark::DoNotOptimize(flattenLabelGroups(copy, 60, out));
  }
  passShareOfFrame(state);
}
BENCHMARK(BM_LabelGroupSortAlone500);

void renderFrames(benchmark::State& state, int renderScale, int bloom) {
  gfx::InitDesc desc;
  desc.type = gfx::RendererType::noop;
  desc.width = 1920;
  desc.height = 1080;
  if (!gfx::init(desc)) {
    state.SkipWithError("no-op renderer did not start");
    return;
  }
  {
    WorldScene scene;
    scene.context.rendererKind = 4;
    scene.context.width = 1920;
    scene.context.height = 1080;
    scene.phase = WorldPhase::InWorld;
    scene.inWorld = true;
    scene.worldGpuReady = true;
    scene.settings.renderScale = renderScale;
    scene.settings.bloomIntensity = bloom;
    scene.colorLayout.begin()
        .add(gfx::Attrib::position, 3, gfx::AttribType::float32)
        .add(gfx::Attrib::color0, 4, gfx::AttribType::uint8, true)
        .end();
    scene.program = gfx::createProgram("vertex_color");
    for (auto _ : state) {
      scene.render(0, 1920, 1080);
      gfx::frame();
    }
    scene.postChain.release();
    gfx::destroy(scene.program);
    scene.program = gfx::ProgramHandle{};
  }
  gfx::shutdown();
  passShareOfFrame(state);
}

void BM_RenderSceneTargetWithBloom(benchmark::State& state) { renderFrames(state, 75, 100); }
BENCHMARK(BM_RenderSceneTargetWithBloom);

void BM_RenderDirect(benchmark::State& state) { renderFrames(state, 100, 0); }
BENCHMARK(BM_RenderDirect);

}  // namespace

BENCHMARK_MAIN();
