// Fuzz target: cooked effects (".vfx") over bytes. An effect that reads is
// written, read and written again: the two images must be the same bytes. The
// indices the effect system follows without checks are walked.
// fuzz-links: vantrel_formats
#include <cstddef>
#include <cstdint>
#include <vector>

#include "assets/formats/cooked_effect.h"

namespace {

using namespace vantrel::fx;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void walk(const CookedEffect& e) {
  for (size_t i = 0; i < e.emitters.size(); ++i) {
    const CookedEmitter& m = e.emitters[i];
    check(m.parent == -1 || (m.parent >= 0 && size_t(m.parent) < i));
    for (uint32_t child : m.children) check(child > i && child < e.emitters.size());
    if (m.visual.renderKind != 0) check(m.visual.texture < e.textures.size());
    if (m.visual.renderKind == 2) check(m.visual.mesh < e.meshes.size());
    for (const std::vector<uint16_t>* list : {&m.velocityKeys, &m.forceKeys, &m.attractionKeys})
      for (uint16_t k : *list) check(k < m.keys.size());
    for (const EmitterKey& k : m.keys) {
      const size_t track = k.kind == kSetBanRot ? k.rotationTrack.size() : k.positionTrack.size();
      if (k.kind == kSetBanRot || k.kind == kSetBanPos)
        for (uint16_t f : k.frameTable) check(f == 0xFFFF || f < track);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CookedEffect effect = parseCookedEffect(data, size, nullptr);
  if (!effect.ok) return 0;
  walk(effect);
  std::vector<uint8_t> first;
  writeCookedEffect(effect, first);
  const CookedEffect again = parseCookedEffect(first.data(), first.size(), nullptr);
  check(again.ok);
  std::vector<uint8_t> second;
  writeCookedEffect(again, second);
  check(second == first);
  return 0;
}
