// The cooked format readers on the sizes the renderers meet, each beside a
// memcpy of the same bytes: parseActorPack of a 10 MiB package (five RGBA8
// textures of 512 × 512 or 512 × 256 with their chains, a skinned mesh of 60,000 vertices, 40
// clips of 60 bones and 40 keys), and parseCookedEffect of a 128-emitter
// effect. After the run each figure is printed beside its baseline with the
// ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "assets/formats/actor_pack.h"
#include "assets/formats/cooked_effect.h"
#include "bench/support/ratios.h"

namespace {

using namespace vantrel;

std::vector<uint8_t> bigPackage() {
  actor::ActorPack p;
  p.name = "bench_giant";
  for (int b = 0; b < 60; ++b) {
    actor::PackBone bone;
    bone.name = "Bip01 Bone" + std::to_string(b);
    bone.parent = int16_t(b - 1);
    p.bones.push_back(bone);
  }
  for (int t = 0; t < 5; ++t) {
    actor::PackTexture tex;
    tex.name = "skin" + std::to_string(t);
    tex.width = 512;
    tex.height = t < 4 ? 512 : 256;
    tex.format = 4;
    tex.mipCount = 10;
    for (uint32_t w = tex.width, h = tex.height; w >= 1; w /= 2, h = std::max(1u, h / 2))
      tex.data.resize(tex.data.size() + w * h * 4, uint8_t(t));
    p.textures.push_back(std::move(tex));
  }
  actor::PackMaterial material;
  material.name = "skin";
  material.texture = 0;
  p.materials.push_back(material);

  actor::PackMesh mesh;
  mesh.name = "body";
  mesh.material = 0;
  mesh.vertexCount = 60000;
  mesh.vertices.resize(size_t(mesh.vertexCount) * actor::kPackVertexBytes);
  for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
    uint8_t* vertex = &mesh.vertices[size_t(v) * actor::kPackVertexBytes];
    const float position[3] = {float(v % 100), float(v / 100), 0};
    std::memcpy(vertex, position, sizeof position);
    vertex[actor::kPackVertexPaletteOffset] = uint8_t(v % 60);
    vertex[actor::kPackVertexPaletteOffset + 1] = uint8_t((v + 1) % 60);
    vertex[actor::kPackVertexWeightOffset] = 200;
    vertex[actor::kPackVertexWeightOffset + 1] = 55;
  }
  for (uint32_t i = 0; i + 2 < mesh.vertexCount; ++i)
    mesh.indices.insert(mesh.indices.end(),
                        {uint16_t(i % 65535), uint16_t((i + 1) % 65535), uint16_t((i + 2) % 65535)});
  for (int b = 0; b < 60; ++b) {
    mesh.paletteNames.push_back(p.bones[size_t(b)].name);
    mesh.paletteBones.push_back(uint16_t(b));
  }
  p.meshes.push_back(std::move(mesh));

  for (int c = 0; c < 40; ++c) {
    actor::PackClip clip;
    clip.name = "clip" + std::to_string(c);
    clip.durationMs = 1000;
    for (uint32_t k = 0; k < 40; ++k) clip.times.push_back(k * 25);
    for (uint16_t b = 0; b < 60; ++b) clip.tracks.push_back({b, 0, 40, uint32_t(b) * 40, uint32_t(b) * 40});
    clip.rotations.assign(60 * 40 * 4, 1000);
    clip.translations.assign(60 * 40 * 3, 0.5f);
    p.clips.push_back(std::move(clip));
  }
  return actor::serializeActorPack(p);
}

const std::vector<uint8_t>& package() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b = bigPackage();
    std::printf("actor package of %.2f MiB\n", double(b.size()) / (1 << 20));
    return b;
  }();
  return bytes;
}

std::vector<uint8_t> bigEffect() {
  fx::CookedEffect e;
  e.name = "fx_bench";
  e.textures = {"spark", "ring", "smoke"};
  e.meshes = {"blade"};
  for (int i = 0; i < 128; ++i) {
    fx::CookedEmitter m;
    m.name = "emitter" + std::to_string(i);
    m.parent = i == 0 ? -1 : (i - 1) / 2;
    m.depth = i == 0 ? 0 : e.emitters[size_t(m.parent)].depth + 1;
    if (i > 0) e.emitters[size_t(m.parent)].children.push_back(uint32_t(i));
    m.lifeFrames = 60;
    for (uint8_t kind = 0; kind <= fx::kSetBanPos; ++kind) {
      fx::EmitterKey k;
      k.kind = kind;
      k.start = kind;
      if (kind == fx::kSetBanRot || kind == fx::kSetBanPos) {
        k.frameTable.assign(60, 0);
        k.rotationTrack.resize(kind == fx::kSetBanRot ? 4 : 0);
        k.positionTrack.resize(kind == fx::kSetBanPos ? 4 : 0);
      }
      m.keys.push_back(std::move(k));
    }
    m.visual.renderKind = 1;
    m.visual.texture = uint32_t(i % 3);
    m.visual.scaleCurves[0] = {{0, 1}, {0.5f, 2}, {1, 1}};
    m.visual.alphaCurve = {{0, 255}, {1, 0}};
    m.visual.colorCurve = {{0, 0xFFFFFFFFu}, {1, 0xFF0000FFu}};
    m.visual.slideFrames.assign(16, {0, 0, 0.25f, 0.25f});
    e.emitters.push_back(std::move(m));
  }
  std::vector<uint8_t> bytes;
  fx::writeCookedEffect(e, bytes);
  return bytes;
}

const std::vector<uint8_t>& effect() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b = bigEffect();
    std::printf("cooked effect of 128 emitters, %.1f KiB\n", double(b.size()) / 1024);
    return b;
  }();
  return bytes;
}

void memcpyOf(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  for (auto _ : state) {
    std::vector<uint8_t> copy(bytes.size());
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_ParseActorPack(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = package();
  for (auto _ : state) {
    std::optional<actor::ActorPack> pack = actor::parseActorPack(bytes.data(), bytes.size(), nullptr);
    if (!pack) state.SkipWithError("the package did not parse");
    benchmark::DoNotOptimize(pack);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ParseActorPack)->Unit(benchmark::kMillisecond);

void BM_MemcpyActorPack(benchmark::State& state) {
  memcpyOf(state, package());
}
BENCHMARK(BM_MemcpyActorPack)->Unit(benchmark::kMillisecond);

void BM_ParseCookedEffect(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = effect();
  for (auto _ : state) {
    fx::CookedEffect e = fx::parseCookedEffect(bytes.data(), bytes.size(), nullptr);
    if (!e.ok) state.SkipWithError("the effect did not parse");
    benchmark::DoNotOptimize(e);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ParseCookedEffect)->Unit(benchmark::kMicrosecond);

void BM_MemcpyCookedEffect(benchmark::State& state) {
  memcpyOf(state, effect());
}
BENCHMARK(BM_MemcpyCookedEffect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(
      argc, argv, "cooked_formats",
      {{"BM_ParseActorPack", "BM_MemcpyActorPack"}, {"BM_ParseCookedEffect", "BM_MemcpyCookedEffect"}});
}
