// Fuzz target: the world package container of every kind and the object pack,
// over bytes. When an object pack opens, everything the renderer reads without
// checks is walked (models and parts, every vertex position and index, the
// materials, each texture's data, the skeletons' bones, key times and key
// words, the skin ranges), so the sanitizers hold the checks at open to their
// promise. Header bytes 16 and 17, which the reader ignores, pick the expected
// pack position and cook stamp: as in the pack's header, or one off.
// fuzz-links: vantrel_formats
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/formats/mapped_package.h"
#include "assets/formats/object_pack.h"

namespace {

using namespace vantrel::world;

volatile uint32_t sink;
volatile float floatSink;

// Caps the walk of one input: meshes may share their ranges, and the point is
// to read every kind of record, not to repeat the same reads.
struct Budget {
  uint64_t left = uint64_t(1) << 22;
  bool take(uint64_t n) {
    if (n > left) return false;
    left -= n;
    return true;
  }
};

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void walkObjectPack(const ObjectPack& p) {
  Budget budget;
  for (uint32_t m = 0; m < p.modelCount(); ++m) {
    const ObjModel model = p.model(m);
    for (uint32_t i = 0; i < model.partCount() && budget.take(1); ++i) {
      const ObjPart part = p.part(model.firstPart() + i);
      check(part.mesh() < p.meshCount() && part.material() < p.materialCount());
      if (part.lightmap() != -1) sink = p.texture(uint32_t(part.lightmap())).key();
      sink = p.mesh(part.mesh()).vertexCount() + p.material(part.material()).flags();
    }
  }
  for (uint32_t i = 0; i < p.meshCount(); ++i) {
    const ObjMesh mesh = p.mesh(i);
    floatSink = mesh.boundsMin(0) + mesh.boundsMax(2);
    if (!budget.take(uint64_t(mesh.vertexCount()) + mesh.indexCount())) break;
    for (uint32_t v = 0; v < mesh.vertexCount(); ++v) {
      const ObjVertex vertex = p.vertex(mesh, v);
      floatSink = vertex.position(0) + vertex.position(1) + vertex.position(2);
      sink = vertex.attributes()[15];
    }
    for (uint32_t k = 0; k < mesh.indexCount(); ++k) check(p.index(mesh, k) < mesh.vertexCount());
  }
  for (uint32_t i = 0; i < p.materialCount(); ++i) {
    const ObjMaterial material = p.material(i);
    if (material.texture() != -1) check(uint32_t(material.texture()) < p.textureCount());
    check(material.extIndex() <= p.materialExtCount());
    sink = material.rendererBytes()[31];
  }
  for (uint32_t i = 0; i < p.textureCount(); ++i) {
    const ObjTexture texture = p.texture(i);
    if (texture.dataSize() == 0) continue;
    const uint8_t* data = p.textureData(texture);
    sink = data[0] + data[texture.dataSize() - 1];
  }
  for (uint32_t m = 0; m < p.modelCount(); ++m) {
    SkeletonView view;
    if (!p.skeletonOf(m, &view)) continue;
    const ObjSkeleton skeleton = view.skeleton();
    check(skeleton.model() == m && skeleton.boneCount() >= 1 &&
          skeleton.boneCount() <= ObjectPack::kMaxBones);
    for (uint32_t k = 0; k < skeleton.keyCount(); ++k) sink = view.keyTime(k);
    for (uint32_t b = 0; b < skeleton.boneCount(); ++b) {
      const ObjBone bone = view.bone(b);
      check(bone.parent() >= -1 && bone.parent() < int32_t(b) && bone.keyCount() <= skeleton.keyCount());
      floatSink = bone.inverseBind(2, 3) + bone.restRotation(3) + bone.restTranslation(2);
      if (!budget.take(7 * uint64_t(bone.keyCount()))) return;
      for (uint32_t w = 0; w < 7 * bone.keyCount(); ++w) floatSink = view.word(bone.firstWord() + w);
    }
  }
  for (uint32_t i = 0; i < p.meshCount(); ++i) {
    const uint8_t* skin = p.skinOf(i);
    if (!skin) continue;
    const uint64_t bytes = 8 * uint64_t(p.mesh(i).vertexCount());
    if (bytes == 0 || !budget.take(bytes / 8)) continue;
    sink = skin[0] + skin[bytes - 1];
  }
}

void walkPackage(const MappedPackage& p) {
  for (uint32_t i = 0; i < p.sectionCount(); ++i) {
    uint32_t count = 0, size = 0;
    const uint8_t* section = p.find(p.sections()[i].tag, &count, &size);
    check(section != nullptr);
    if (size) sink = section[0] + section[size - 1];
  }
  for (uint32_t offset = 0; offset < p.stringsSize() && offset < 4096; ++offset)
    sink = p.string(offset).size();
  p.touchPages();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  for (PackageKind kind : {PackageKind::Common, PackageKind::Region, PackageKind::Dungeon}) {
    MappedPackage package;
    if (package.openBytes(bytes, "fuzz.vwpk", kind, nullptr)) walkPackage(package);
  }
  // The expected position and stamp: the header's own, unless bytes 16 and 17 say otherwise.
  uint32_t packIndex = 0, stamp = 0;
  {
    MappedPackage probe;
    uint32_t headerSize = 0;
    if (probe.openBytes(bytes, "fuzz.vwop", PackageKind::ObjectPack, nullptr)) {
      const uint8_t* header = probe.find(packageTag("OPHD"), nullptr, &headerSize);
      if (header && headerSize >= 12) {
        packIndex = loadU32(header) + (data[16] & 1);
        stamp = loadU32(header + 4) + (data[17] & 1);
      }
    }
  }
  ObjectPack pack;
  std::string error;
  if (pack.openBytes(bytes, "fuzz.vwop", packIndex, stamp, &error)) {
    check(error.empty());
    walkObjectPack(pack);
    pack.touchPages();
  } else {
    check(!error.empty());
  }
  return 0;
}
