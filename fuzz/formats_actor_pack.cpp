// Fuzz target: actor packages (".vca") over bytes. A package that parses is
// written again, parsed again and written again: the two images must be the
// same bytes. The indices the actor renderer follows without checks (bone
// parents, mesh indices, palettes, clip data) are walked against their lists.
// fuzz-links: vantrel_formats
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "assets/formats/actor_pack.h"

namespace {

using namespace vantrel::actor;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void walk(const ActorPack& p) {
  for (size_t i = 0; i < p.bones.size(); ++i) check(p.bones[i].parent < int64_t(i));
  for (const PackMesh& m : p.meshes) {
    check(m.vertices.size() == uint64_t(m.vertexCount) * kPackVertexBytes);
    for (uint16_t index : m.indices) check(index < m.vertexCount);
    check(m.material < int64_t(p.materials.size()));
    const bool own = (m.kind & ~4) == 0, wearer = (m.kind & ~4) == 1;
    const size_t palette = own ? m.paletteBones.size() : m.paletteNames.size();
    for (uint32_t v = 0; (own || wearer) && v < m.vertexCount; ++v)
      for (size_t k = 0; k < 4; ++k)
        if (m.vertices[v * kPackVertexBytes + kPackVertexWeightOffset + k] != 0)
          check(m.vertices[v * kPackVertexBytes + kPackVertexPaletteOffset + k] < palette);
    if (m.hasCloth) {
      check(m.clothWeights.size() == m.vertexCount);
      for (uint32_t e : m.clothEdges) check(e < m.vertexCount);
    }
  }
  for (const PackClip& c : p.clips)
    for (const PackTrack& t : c.tracks) {
      check(t.bone < p.bones.size());
      const uint64_t keys = (t.flags & 3) == 3 ? 1 : t.keyCount;
      if ((t.flags & 1) == 0) check((uint64_t(t.rotationOffset) + keys) * 4 <= c.rotations.size());
      if ((t.flags & 2) == 0) check((uint64_t(t.translationOffset) + keys) * 3 <= c.translations.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<ActorPack> pack = parseActorPack(data, size, nullptr);
  if (!pack) return 0;
  walk(*pack);
  const std::vector<uint8_t> first = serializeActorPack(*pack);
  std::string error;
  const std::optional<ActorPack> again = parseActorPack(first.data(), first.size(), &error);
  check(again.has_value());
  check(serializeActorPack(*again) == first);
  return 0;
}
