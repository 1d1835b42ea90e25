// Allocation bounds of the legacy readers: damaged counts in inputs of about
// 1 MiB never make a reader allocate more than a fixed multiple of its input,
// and an allocation failure becomes the failure "out of memory" instead of an
// exception. The program's operator new is replaced by a counting one.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "assets/formats/body_split.h"
#include "assets/formats/dds.h"
#include "assets/formats/legacy_animation.h"
#include "assets/formats/legacy_effect.h"
#include "assets/formats/legacy_material.h"
#include "assets/formats/legacy_mesh.h"
#include "assets/formats/legacy_skeleton.h"
#include "assets/formats/resource_file.h"
#include "tests/formats/allocation_meter.h"
#include "tests/support/legacy_dds_writer.h"
#include "tests/support/legacy_effect_writer.h"
#include "tests/support/legacy_mesh_writer.h"
#include "tests/support/legacy_resource_writer.h"
#include "tests/support/legacy_rig_writer.h"

namespace {

// Counts the bytes of every allocation made while `active`; each block carries
// its size and whether it was counted in a 16-byte header. Only the test's own
// thread allocates while it is active, but threads of other tests in the same
// program read the flag, so the fields are atomic.
struct Meter {
  std::atomic<bool> active{false};
  std::atomic<int64_t> live{0};
  std::atomic<int64_t> peak{0};
  std::atomic<int64_t> limit{INT64_MAX};
};

Meter& meter() {
  static Meter m;
  return m;
}

void* allocate(std::size_t size) {
  Meter& m = meter();
  const bool counted = m.active.load(std::memory_order_relaxed);
  if (counted &&
      m.live.load(std::memory_order_relaxed) + int64_t(size) > m.limit.load(std::memory_order_relaxed))
    throw std::bad_alloc();
  auto* base = static_cast<std::size_t*>(std::malloc(size + 16));
  if (!base) throw std::bad_alloc();
  base[0] = size;
  base[1] = counted;
  if (counted) {
    const int64_t live = m.live.fetch_add(int64_t(size), std::memory_order_relaxed) + int64_t(size);
    if (live > m.peak.load(std::memory_order_relaxed)) m.peak.store(live, std::memory_order_relaxed);
  }
  return base + 2;
}

void release(void* p) noexcept {
  if (!p) return;
  std::size_t* base = static_cast<std::size_t*>(p) - 2;
  if (base[1]) meter().live.fetch_sub(int64_t(base[0]), std::memory_order_relaxed);
  std::free(base);
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  release(p);
}

namespace vantrel::test {

int64_t peakAllocation(const std::function<void()>& run, int64_t limit) {
  Meter& m = meter();
  m.live = 0;
  m.peak = 0;
  m.limit = limit;
  m.active = true;
  run();
  m.active = false;
  m.limit = INT64_MAX;
  return m.peak;
}

}  // namespace vantrel::test

namespace vantrel::legacy {
namespace {

using namespace vantrel::test;

// No reader may hold more than this many times its input at any moment (plus
// a small constant for the fixed parts of its records).
constexpr int64_t kMultiple = 32;
constexpr int64_t kSlack = 64 * 1024;
constexpr size_t kInputBytes = 1 << 20;

int64_t peakOf(const std::function<void()>& read, int64_t limit = INT64_MAX) {
  return peakAllocation(read, limit);
}

struct Input {
  std::string what;
  std::vector<uint8_t> bytes;
  std::function<bool(Bytes, std::string*)> read;  // true on success
};

bool resource(Bytes b, std::string* e) {
  return readResourceFile(b, e).ok;
}
// The palette's failures leave the resource file readable and go to paletteError.
bool palette(Bytes b, std::string* e) {
  ResourceFile file = readResourceFile(b, e);
  if (file.ok && !file.paletteError.empty()) *e = file.paletteError;
  return file.ok && file.paletteError.empty();
}
bool effect(Bytes b, std::string* e) {
  return readLegacyEffect(b, e).ok;
}
bool mesh(Bytes b, std::string* e) {
  std::optional<LegacyMesh> m = readLegacyMesh(b, e);
  if (!m) return false;
  // The splits work on what the reader returned.
  splitUpperArm(*m, {});
  splitUpperTorso(*m);
  splitCalf(*m);
  buildMeshComponents(*m);
  return true;
}
bool skeleton(Bytes b, std::string* e) {
  return readLegacySkeleton(b, e).has_value();
}
bool animation(Bytes b, std::string* e) {
  return readLegacyAnimation(b, e).has_value();
}
bool materials(Bytes b, std::string* e) {
  return readLegacyMaterials(b, e).has_value();
}
bool dds(Bytes b, std::string* e) {
  return decodeDds(b, e).ok;
}

// A file whose count at `mark` is the largest its room check allows over a
// tail of zero bytes: `elementBytes` is the size that check uses.
std::vector<uint8_t> largestCount(LegacyBytes file, const std::string& mark, uint32_t elementBytes) {
  const size_t at = file.at(mark);
  file.bytes.resize(at + 4);
  file.zeros(kInputBytes);
  file.patchU32(at, uint32_t(kInputBytes / elementBytes));
  return file.bytes;
}

// A resource file whose section `word` is moved to the end, where `section`
// and zero bytes follow.
std::vector<uint8_t> resourceSection(const std::string& word, const LegacyBytes& section) {
  LegacyBytes file = writeResourceFile(BsrSpec{});
  file.patchU32(word, uint32_t(file.size()));
  file.raw(section.bytes);
  file.zeros(kInputBytes);
  return file.bytes;
}

EfpNode deepChain(int levels) {
  EfpNode node;
  if (levels > 1) node.children.push_back(deepChain(levels - 1));
  return node;
}

std::vector<Input> damagedInputs() {
  std::vector<Input> inputs;
  const uint32_t zeroBytes = uint32_t(kInputBytes);
  auto count = [](uint32_t n) {
    LegacyBytes b;
    b.u32(n);
    return b;
  };
  inputs.push_back({"resource materials", resourceSection("word0", count(zeroBytes / 8)), resource});
  inputs.push_back({"resource meshes", resourceSection("word1", count(zeroBytes / 4)), resource});
  LegacyBytes animations;
  animations.zeros(8).u32(zeroBytes / 4);
  inputs.push_back({"resource animations", resourceSection("word3", animations), resource});
  inputs.push_back({"resource groups", resourceSection("word5", count(zeroBytes / 8)), resource});
  LegacyBytes entries;
  entries.u32(1).u32(0).u32(zeroBytes / 12);
  inputs.push_back({"resource group entries", resourceSection("word5", entries), resource});
  {
    std::vector<PaletteSet> sets(6);
    for (PaletteSet& set : sets)
      for (int i = 0; i < 4096; ++i) set.items.push_back({0x40000, 0, 0, 0, 0, 0, quadPayload({1, 2, 3, 4})});
    BsrSpec spec;
    spec.palette = writeModPalette(sets, {});
    inputs.push_back({"palette entries", writeResourceFile(spec).bytes, palette});
    std::vector<PaletteParticleSpec> particles(4096);
    for (PaletteParticleSpec& p : particles) {
      p.path = "a.efp";
      p.attach.clear();
    }
    PaletteSet fx{0, 0, "fx", {}};
    for (int i = 0; i < 7; ++i) fx.items.push_back({0x30000, 0, 0, 0, 0, 0, particleListPayload(particles)});
    spec.palette = writeModPalette({fx}, {});
    inputs.push_back({"palette particles", writeResourceFile(spec).bytes, palette});
    PaletteSet sounds{1, 0, "s", {}};
    std::vector<PaletteTrackSpec> tracks(4096, PaletteTrackSpec{true, "", 0, ""});
    for (int i = 0; i < 16; ++i)
      sounds.items.push_back({0x50000, 0, 0, 0, 0, 0, soundConfigPayload({{"", tracks}})});
    spec.palette = writeModPalette({sounds}, {});
    inputs.push_back({"palette sound tracks", writeResourceFile(spec).bytes, palette});
  }

  EfpFile chain;
  chain.root = deepChain(16);  // depths 0 to 15: the deepest may still have children
  LegacyBytes chainFile = writeLegacyEffect(chain);
  std::string deepest = "root";
  for (int i = 0; i < 15; ++i) deepest += ".0";
  inputs.push_back(
      {"effect children at the deepest level", largestCount(chainFile, deepest + ".childCount", 4), effect});
  {
    // Every level announces the most children its room check allows.
    LegacyBytes all = chainFile;
    std::string path = "root";
    all.zeros(kInputBytes);
    for (int level = 0; level < 16; ++level, path += ".0")
      all.patchU32(path + ".childCount", uint32_t((all.size() - all.at(path + ".childCount") - 4) / 4));
    inputs.push_back({"effect children at every level", all.bytes, effect});
  }
  inputs.push_back(
      {"effect siblings", largestCount(writeLegacyEffect(EfpFile{}), "root.childCount", 4), effect});
  {
    EfpFile commands;
    commands.root.commandList1.assign(kInputBytes / 27, EfpCommand{});
    inputs.push_back({"effect commands", writeLegacyEffect(commands).bytes, effect});
    EfpFile strings;
    strings.root.controllers = {{"BAN", {}}};
    LegacyBytes ban = writeLegacyEffect(strings);
    const size_t at = ban.at("root.controllerCount") + 4 + 4 + 3;
    ban.bytes.resize(at);
    ban.u32(zeroBytes / 4).zeros(kInputBytes);
    inputs.push_back({"effect string list", ban.bytes, effect});
  }

  BmsSpec bms;
  bms.vertexFlags = 0xC00;
  inputs.push_back({"mesh vertices", largestCount(writeLegacyMesh(bms), "vertexCount", 88), mesh});
  bms.vertexFlags = 0;
  inputs.push_back({"mesh bones", largestCount(writeLegacyMesh(bms), "boneCount", 4), mesh});
  inputs.push_back({"mesh faces", largestCount(writeLegacyMesh(bms), "faceCount", 6), mesh});
  inputs.push_back({"mesh cells",
                    largestCount(writeLegacyMesh(BmsSpec{.cellMesh = BmsCellMesh{}}), "cellCount", 8), mesh});
  {
    // A valid skinned mesh of 21,000 triangles, split.
    BmsSpec body;
    body.name = "man_arm_upper";
    body.boneNames = {"Bip01 L UpperArm", "Bip01 L Foot"};
    for (int i = 0; i < 21000; ++i) {
      for (int k = 0; k < 3; ++k) {
        body.vertices.push_back({{float(i % 9), float(15 + k), float(i % 3)}});
        body.skin.push_back({{{uint8_t(i % 2), 40000}, {0, 25535}}});
      }
      if (body.vertices.size() > 65000) body.vertices.resize(65000), body.skin.resize(65000);
      body.indices.insert(body.indices.end(), {uint16_t(i * 3 % 65000), uint16_t((i * 3 + 1) % 65000),
                                               uint16_t((i * 3 + 2) % 65000)});
    }
    inputs.push_back({"mesh split", writeLegacyMesh(body).bytes, mesh});
  }

  inputs.push_back({"skeleton bones", largestCount(writeLegacySkeleton({}), "boneCount", 97), skeleton});
  inputs.push_back(
      {"skeleton children", largestCount(writeLegacySkeleton({BskBone{}}), "bone0.childCount", 4), skeleton});
  inputs.push_back(
      {"animation times", largestCount(writeLegacyAnimation(BanClip{}), "timeCount", 4), animation});
  inputs.push_back(
      {"animation tracks", largestCount(writeLegacyAnimation(BanClip{}), "trackCount", 8), animation});
  inputs.push_back({"materials", largestCount(writeLegacyMaterials({}), "materialCount", 68), materials});

  LegacyBytes huge = writeDds(blockImage("DXT5", 8192, 8192, std::vector<uint8_t>(kInputBytes, 0)));
  inputs.push_back({"dds header of 8192 x 8192", huge.bytes, dds});
  inputs.push_back({"dds 1024 x 512 DXT1",
                    writeDds(blockImage("DXT1", 1024, 512, std::vector<uint8_t>(256 * 1024, 7))).bytes, dds});
  return inputs;
}

TEST(LegacyAllocation, PeakStaysWithinAMultipleOfTheInput) {
  for (const Input& input : damagedInputs()) {
    std::string error;
    const int64_t peak = peakOf([&] { input.read(input.bytes, &error); });
    const double ratio = double(peak) / double(input.bytes.size());
    EXPECT_LE(peak, kMultiple * int64_t(input.bytes.size()) + kSlack)
        << input.what << ": " << peak << " bytes for " << input.bytes.size() << " (" << error << ")";
    std::printf("%-40s %8zu bytes in, peak %9lld bytes (%.1f x) %s\n", input.what.c_str(), input.bytes.size(),
                (long long)peak, ratio, error.c_str());
  }
}

TEST(LegacyAllocation, AllocationFailureIsOutOfMemory) {
  constexpr int64_t kLimit = 4096;
  int failedReads = 0;
  for (const Input& input : damagedInputs()) {
    std::string error;
    if (peakOf([&] { input.read(input.bytes, &error); }) <= kLimit) continue;  // refused before allocating
    bool ok = true;
    error.clear();
    peakOf([&] { ok = input.read(input.bytes, &error); }, kLimit);
    EXPECT_FALSE(ok) << input.what;
    EXPECT_EQ(error, "out of memory") << input.what;
    ++failedReads;
  }
  EXPECT_GE(failedReads, 15);
}

}  // namespace
}  // namespace vantrel::legacy
