// The legacy readers on the sizes the cook meets, each beside a baseline:
// decodeDds of a 2048 × 2048 DXT5 image beside libsquish's DecompressImage of
// the same blocks, and readLegacyMesh plus the three body splits of a
// 30,000-face skinned mesh beside a memcpy of its bytes. After the run each
// figure is printed beside its baseline with the ratio.
#include <benchmark/benchmark.h>
#include <squish.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "assets/formats/body_split.h"
#include "assets/formats/dds.h"
#include "assets/formats/legacy_mesh.h"
#include "bench/support/ratios.h"
#include "tests/support/legacy_dds_writer.h"
#include "tests/support/legacy_mesh_writer.h"

namespace {

using namespace vantrel;

constexpr int kSide = 2048;

struct DdsFixture {
  std::vector<uint8_t> blocks;
  std::vector<uint8_t> file;
  DdsFixture() {
    std::vector<uint8_t> rgba(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        uint8_t* p = &rgba[(size_t(y) * kSide + x) * 4];
        p[0] = uint8_t(x);
        p[1] = uint8_t(y);
        p[2] = uint8_t((x ^ y) * 3);
        p[3] = uint8_t(x + y);
      }
    blocks.resize(size_t(squish::GetStorageRequirements(kSide, kSide, squish::kDxt5)));
    squish::CompressImage(rgba.data(), kSide, kSide, blocks.data(), squish::kDxt5 | squish::kColourRangeFit);
    file = test::writeDds(test::blockImage("DXT5", kSide, kSide, blocks)).bytes;
  }
};

DdsFixture& dds() {
  static DdsFixture f;
  return f;
}

// Ten strips of a skinned body, 3,000 faces each, from the feet to the head.
struct MeshFixture {
  std::vector<uint8_t> file;
  MeshFixture() {
    test::BmsSpec spec;
    spec.name = "man_arm_upper";
    spec.boneNames = {"Bip01 L Calf", "Bip01 L Foot", "Bip01 Spine", "Bip01 L UpperArm", "Bip01 Head"};
    constexpr int kColumns = 15, kRows = 100;
    for (int strip = 0; strip < 10; ++strip) {
      const uint16_t base = uint16_t(spec.vertices.size());
      for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kColumns; ++c) {
          const float x = -5 + strip + c / float(kColumns), y = r * 0.2f, z = (c % 3) * 0.1f;
          spec.vertices.push_back({{x, y, z}, {0, 0, 1}, {c / float(kColumns), r / float(kRows)}});
          spec.skin.push_back({{{uint8_t(r * 5 / (kRows + 1)), 50000}, {uint8_t(strip % 5), 15535}}});
        }
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
          const uint16_t a = uint16_t(base + r * (kColumns + 1) + c), b = uint16_t(a + 1),
                         d = uint16_t(a + kColumns + 1), e = uint16_t(d + 1);
          spec.indices.insert(spec.indices.end(), {a, b, d, b, e, d});
        }
    }
    file = test::writeLegacyMesh(spec).bytes;
  }
};

MeshFixture& mesh() {
  static MeshFixture f;
  return f;
}

void BM_DecodeDdsDxt5(benchmark::State& state) {
  const auto& f = dds();
  for (auto _ : state) {
    legacy::DdsImage image = legacy::decodeDds(f.file, nullptr);
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.blocks.size()));
}
BENCHMARK(BM_DecodeDdsDxt5)->Unit(benchmark::kMillisecond);

void BM_SquishDecompressDxt5(benchmark::State& state) {
  const auto& f = dds();
  for (auto _ : state) {
    std::vector<uint8_t> rgba(size_t(kSide) * kSide * 4);
    squish::DecompressImage(rgba.data(), kSide, kSide, f.blocks.data(), squish::kDxt5);
    benchmark::DoNotOptimize(rgba.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.blocks.size()));
}
BENCHMARK(BM_SquishDecompressDxt5)->Unit(benchmark::kMillisecond);

void BM_ReadLegacyMeshAndSplits(benchmark::State& state) {
  const auto& f = mesh();
  for (auto _ : state) {
    std::optional<legacy::LegacyMesh> m = legacy::readLegacyMesh(f.file, nullptr);
    legacy::UpperArmSplit arm = legacy::splitUpperArm(*m, {});
    legacy::UpperTorsoSplit torso = legacy::splitUpperTorso(*m);
    legacy::CalfSplit calf = legacy::splitCalf(*m);
    benchmark::DoNotOptimize(arm.a.data());
    benchmark::DoNotOptimize(torso.neck.data());
    benchmark::DoNotOptimize(calf.foot.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.file.size()));
}
BENCHMARK(BM_ReadLegacyMeshAndSplits)->Unit(benchmark::kMicrosecond);

void BM_MemcpyMeshBytes(benchmark::State& state) {
  const auto& f = mesh();
  for (auto _ : state) {
    std::vector<uint8_t> copy(f.file.size());
    std::memcpy(copy.data(), f.file.data(), f.file.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.file.size()));
}
BENCHMARK(BM_MemcpyMeshBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(argc, argv, "legacy_readers",
                                       {{"BM_DecodeDdsDxt5", "BM_SquishDecompressDxt5"},
                                        {"BM_ReadLegacyMeshAndSplits", "BM_MemcpyMeshBytes"}});
}
