// Allocation bounds of the cooked format readers: a damaged count in an input
// of about 1 MiB never makes a reader hold more than a fixed multiple of its
// input, and an allocation failure becomes the failure "out of memory" instead
// of an exception. Each count is the largest its check lets through, over a
// tail of zero bytes (which read as the smallest records, so every record the
// count promises is really read where the bytes allow it).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "assets/formats/actor_pack.h"
#include "assets/formats/cooked_effect.h"
#include "assets/formats/cooked_mesh.h"
#include "assets/formats/cooked_texture.h"
#include "assets/formats/pack_reader.h"
#include "tests/formats/allocation_meter.h"
#include "tests/support/cooked/cooked_fixtures.h"

namespace vantrel::test {
namespace {

using namespace vantrel::actor;

// No cooked reader may hold more than this many times its input at any moment
// (plus a small constant for the fixed parts of its records).
constexpr int64_t kMultiple = 16;
constexpr int64_t kSlack = 64 * 1024;
constexpr size_t kTail = 1 << 20;

using Bytes = std::vector<uint8_t>;

// `prefix`, then the count the check for `elementBytes` lets through over the
// zero tail, then the tail.
Bytes largestCount(Bytes prefix, uint64_t elementBytes) {
  appendU32(prefix, uint32_t(kTail / elementBytes));
  prefix.resize(prefix.size() + kTail);
  return prefix;
}

Bytes zeros(size_t n) {
  return Bytes(n, 0);
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes u32(uint32_t v) {
  Bytes b;
  appendU32(b, v);
  return b;
}

// An actor package up to list `lists` (the earlier lists empty): magic,
// version, an empty name, the header byte and the bounds.
Bytes packBefore(int lists) {
  Bytes b;
  appendBytes(b, "VCAK", 4);
  appendU32(b, 1);
  b = b + zeros(4 + 1 + 24);
  for (int i = 0; i < lists; ++i) b = b + u32(0);
  return b;
}
enum PackList { kBones, kTextures, kMaterials, kMeshes, kClips, kAnimSets, kPairs };

// An effect up to its texture list, with an empty name.
Bytes effectHead() {
  Bytes b;
  appendBytes(b, "ZFX1", 4);
  appendU32(b, 2);
  return b + zeros(4 + 4 + 4);
}
// One emitter whose first `bytes` bytes are zero (after the lists before it).
Bytes oneEmitter(size_t bytes) {
  return effectHead() + u32(0) + u32(0) + u32(1) + zeros(bytes);
}
constexpr size_t kEmitterToChildren = 42, kEmitterToKeys = 94, kKeyToFrames = 66, kVisualToCurves = 44;

struct Input {
  std::string what;
  Bytes bytes;
  std::function<bool(const Bytes&, std::string*)> read;  // true on success
};

bool pack(const Bytes& b, std::string* e) {
  return parseActorPack(b.data(), b.size(), e).has_value();
}
bool effect(const Bytes& b, std::string* e) {
  return fx::parseCookedEffect(b.data(), b.size(), e).ok;
}
bool mesh(const Bytes& b, std::string* e) {
  return fx::parseCookedMesh(b.data(), b.size(), e).ok;
}
bool texture(const Bytes& b, std::string* e) {
  return fx::parseCookedTexture(b.data(), b.size(), e).ok;
}

std::vector<Input> damagedInputs() {
  std::vector<Input> in;
  in.push_back({"pack bones", largestCount(packBefore(kBones), 82), pack});
  in.push_back({"pack textures", largestCount(packBefore(kTextures), 14), pack});
  in.push_back({"pack materials", largestCount(packBefore(kMaterials), 64), pack});
  in.push_back({"pack meshes", largestCount(packBefore(kMeshes), 13), pack});
  in.push_back({"pack clips", largestCount(packBefore(kClips), 25), pack});
  in.push_back({"pack animation sets", largestCount(packBefore(kAnimSets), 8), pack});
  in.push_back({"pack pairs", largestCount(packBefore(kPairs), 3), pack});
  // Mesh: name, material, kind, vertex count, vertices, indices, then names.
  in.push_back({"pack palette names",
                largestCount(packBefore(kMeshes) + u32(1) + zeros(4 + 4 + 1 + 4 + 4 + 4), 1), pack});
  in.push_back(
      {"pack mesh indices", largestCount(packBefore(kMeshes) + u32(1) + zeros(4 + 4 + 1 + 4 + 4), 2), pack});
  // Clip: name, duration, flag, times, then tracks.
  in.push_back(
      {"pack clip tracks", largestCount(packBefore(kClips) + u32(1) + zeros(4 + 4 + 1 + 4), 15), pack});
  in.push_back({"pack clip times", largestCount(packBefore(kClips) + u32(1) + zeros(4 + 4 + 1), 4), pack});
  in.push_back({"pack variants", largestCount(packBefore(kAnimSets) + u32(1) + zeros(4), 12), pack});
  in.push_back(
      {"pack events", largestCount(packBefore(kAnimSets) + u32(1) + zeros(4) + u32(1) + zeros(8), 12), pack});
  // Nested lists: the outer count is the largest too, so both reservations stand.
  const Bytes meshBody = zeros(4 + 4 + 1 + 4 + 4 + 4) + u32(uint32_t(kTail)) + zeros(kTail);
  in.push_back(
      {"pack meshes and names", packBefore(kMeshes) + u32(uint32_t(meshBody.size() / 13)) + meshBody, pack});
  const Bytes setBody = zeros(4) + u32(uint32_t(kTail / 12)) + zeros(kTail);
  in.push_back(
      {"pack sets and variants", packBefore(kAnimSets) + u32(uint32_t(setBody.size() / 8)) + setBody, pack});
  const Bytes minimal = serializeActorPack(ActorPack{});
  in.push_back({"pack points", largestCount(minimal + Bytes{'P', 'N', 'T', 'S'}, 52), pack});
  Bytes mod = minimal + Bytes{'M', 'M', 'O', 'D'} + u32(1) + zeros(4 + 4 + 24 + 9 + 4 + 4 + 4);
  in.push_back({"pack modifier keys", largestCount(mod, 16), pack});
  Bytes cloth = serializeActorPack(fullActorPack()) + Bytes{'C', 'L', 'T', 'H'} + u32(1) + zeros(8);
  in.push_back({"pack cloth weights", largestCount(cloth, 4), pack});

  in.push_back({"effect textures", largestCount(effectHead(), 4), effect});
  in.push_back({"effect meshes", largestCount(effectHead() + u32(0), 4), effect});
  in.push_back({"effect emitters", largestCount(effectHead() + u32(0) + u32(0), 64), effect});
  in.push_back({"effect children", largestCount(oneEmitter(kEmitterToChildren), 4), effect});
  in.push_back({"effect keys", largestCount(oneEmitter(kEmitterToKeys), 20), effect});
  const Bytes key = oneEmitter(kEmitterToKeys) + u32(1) + zeros(kKeyToFrames);
  in.push_back({"effect frame table", largestCount(key, 2), effect});
  in.push_back({"effect rotation track", largestCount(key + u32(0), 36), effect});
  in.push_back({"effect position track", largestCount(key + u32(0) + u32(0), 12), effect});
  const Bytes visual = oneEmitter(kEmitterToKeys) + u32(0) + zeros(kVisualToCurves);
  in.push_back({"effect scale curve", largestCount(visual, 8), effect});
  in.push_back({"effect scale keys", largestCount(visual + u32(0) + u32(0) + u32(0), 12), effect});
  in.push_back(
      {"effect slide frames",
       largestCount(visual + u32(0) + u32(0) + u32(0) + u32(0) + zeros(1) + u32(0) + u32(0) + u32(0), 16),
       effect});

  Bytes vfm = {'V', 'F', 'M', '1'};
  vfm = vfm + u32(uint32_t(kTail / 20)) + zeros(4) + u32(0) + zeros(kTail);
  in.push_back({"mesh vertices", vfm, mesh});
  Bytes vtx = {'V', 'T', 'X', '1'};
  vtx = vtx + zeros(7) + u32(uint32_t(kTail)) + zeros(kTail);
  in.push_back({"texture payload", vtx, texture});
  return in;
}

TEST(CookedAllocation, PeakStaysWithinAMultipleOfTheInput) {
  for (const Input& input : damagedInputs()) {
    std::string error;
    const int64_t peak = peakAllocation([&] { input.read(input.bytes, &error); });
    EXPECT_LE(peak, kMultiple * int64_t(input.bytes.size()) + kSlack)
        << input.what << ": " << peak << " bytes for " << input.bytes.size() << " (" << error << ")";
    std::printf("%-24s %8zu bytes in, peak %9lld bytes (%.1f x) %s\n", input.what.c_str(), input.bytes.size(),
                (long long)peak, double(peak) / double(input.bytes.size()), error.c_str());
  }
}

TEST(CookedAllocation, AllocationFailureIsOutOfMemory) {
  constexpr int64_t kLimit = 4096;
  for (const Input& input : damagedInputs()) {
    std::string error;
    if (peakAllocation([&] { input.read(input.bytes, &error); }) <= kLimit) continue;
    bool ok = true;
    error.clear();
    peakAllocation([&] { ok = input.read(input.bytes, &error); }, kLimit);
    EXPECT_FALSE(ok) << input.what;
    EXPECT_EQ(error, "out of memory") << input.what;
  }
}

}  // namespace
}  // namespace vantrel::test
