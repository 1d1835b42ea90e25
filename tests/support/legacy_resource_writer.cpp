#include "tests/support/legacy_resource_writer.h"

namespace vantrel::test {

std::vector<uint8_t> blockPalettePayload(const PaletteBlockSpec& spec) {
  LegacyBytes b;
  b.u32(spec.wordA).u32(spec.flags).u32(spec.wordC).u32(uint32_t(spec.blocks.size()));
  for (const auto& [id, values] : spec.blocks) {
    b.u32(id);
    for (float v : values) b.f32(v);
  }
  if (spec.flags & 4) {
    b.u32(uint32_t(spec.flagBlocks.size()));
    for (const auto& [id, value] : spec.flagBlocks) b.u32(id).f32(value);
  }
  for (uint32_t s : spec.switches) b.u32(s);
  for (uint8_t v : spec.bytes) b.u8(v);
  b.f32(spec.scale).u32(spec.marker);
  return b.bytes;
}

std::vector<uint8_t> transformPayload(const std::array<uint32_t, 5>& words, const std::array<float, 16>& m) {
  LegacyBytes b;
  for (uint32_t w : words) b.u32(w);
  for (float v : m) b.f32(v);
  return b.bytes;
}

std::vector<uint8_t> skippedRecordPayload(std::string_view text) {
  LegacyBytes b;
  b.u32(0x11111111).str(text).u32(0x22222222);
  return b.bytes;
}

std::vector<uint8_t> particleListPayload(const std::vector<PaletteParticleSpec>& particles) {
  LegacyBytes b;
  b.u32(uint32_t(particles.size()));
  for (const PaletteParticleSpec& p : particles) {
    b.u32(p.enabled).str(p.path).str(p.attach);
    for (float v : p.position) b.f32(v);
    b.u32(p.word).u8(p.byteA).u8(p.flag).u8(p.byteB).u8(p.hasVector);
    if (p.hasVector == 1)
      for (float v : p.vector) b.f32(v);
  }
  return b.bytes;
}

std::vector<uint8_t> quadPayload(const std::array<uint32_t, 4>& quad) {
  LegacyBytes b;
  for (uint32_t w : quad) b.u32(w);
  return b.bytes;
}

std::vector<uint8_t> soundConfigPayload(const std::vector<PaletteSoundConfigSpec>& configs) {
  LegacyBytes b;
  b.u32(uint32_t(configs.size()));
  if (configs.empty()) return b.bytes;
  for (int i = 0; i < 44; ++i) b.u8(uint8_t(0xC0 + i % 16));  // skipped once, before the first
  for (const PaletteSoundConfigSpec& c : configs) {
    b.str(c.name).u32(uint32_t(c.tracks.size()));
    for (const PaletteTrackSpec& t : c.tracks) {
      b.u32(t.present ? 1 : 0);
      if (t.present) b.str(t.name).i32(t.index).str(t.second);
    }
  }
  return b.bytes;
}

namespace {

void writeSetList(LegacyBytes& b, std::string_view list, const std::vector<PaletteSet>& sets) {
  b.mark(std::string(list) + ".setCount");
  b.u32(uint32_t(sets.size()));
  for (size_t i = 0; i < sets.size(); ++i) {
    const PaletteSet& set = sets[i];
    b.u32(set.setA).u32(set.setB).str(set.name);
    b.mark(std::string(list) + "." + std::to_string(i) + ".itemCount");
    b.u32(uint32_t(set.items.size()));
    for (const PaletteItem& item : set.items) {
      // The three ignored words and the ignored byte carry noise on purpose.
      b.u32(item.type).u32(0xDEADBEEF).u32(0x01020304).u32(0xFFFFFFFF);
      b.u32(item.valueA).u32(item.valueB).u8(item.byteA).u8(item.byteB).u8(item.byteC).u8(0x5A);
      b.raw(item.payload);
    }
  }
}

}  // namespace

LegacyBytes writeModPalette(const std::vector<PaletteSet>& primary,
                            const std::vector<PaletteSet>& secondary) {
  LegacyBytes b;
  writeSetList(b, "primary", primary);
  writeSetList(b, "secondary", secondary);
  return b;
}

PaletteSet everyItemTypeSet() {
  PaletteSet set;
  set.setA = 2;
  set.setB = 3;
  set.name = "every_type";
  PaletteBlockSpec blocks;
  blocks.flags = 4;
  blocks.blocks = {{7, {1, 2, 3, 4}}};
  blocks.flagBlocks = {{9, 0.5f}};
  set.items.push_back({0x00000, 1, 2, 3, 4, 5, blockPalettePayload(blocks)});
  std::array<float, 16> identity{};
  identity[0] = identity[5] = identity[10] = identity[15] = 1;
  set.items.push_back({0x10000, 0, 0, 0, 0, 0, transformPayload({1, 2, 3, 4, 5}, identity)});
  set.items.push_back({0x10001, 0, 0, 0, 0, 0, skippedRecordPayload("skipped")});
  set.items.push_back({0x10002, 0, 0, 0, 0, 0, skippedRecordPayload("")});
  set.items.push_back({0x30000, 11, 0, 0, 0, 0, particleListPayload({PaletteParticleSpec{}})});
  set.items.push_back({0x40000, 0, 0, 0, 0, 0, quadPayload({1, 2, 3, 4})});
  set.items.push_back({0x40001, 0, 0, 0, 0, 0, quadPayload({5, 6, 7, 8})});
  set.items.push_back(
      {0x50000, 0, 0, 0, 0, 0, soundConfigPayload({{"cfg", {{true, "step", 2, "snd_step"}}}})});
  for (uint32_t type : {0x60000u, 0x60001u, 0x60002u, 0x70000u})
    set.items.push_back({type, 0, 0, 0, 0, 0, {}});
  return set;
}

LegacyBytes writeResourceFile(const BsrSpec& spec) {
  LegacyBytes b;
  b.signature(spec.signature);
  b.mark("offsets");
  for (int i = 0; i < 10; ++i) {
    b.mark("word" + std::to_string(i));
    b.u32(0);
  }
  b.zeros(12);
  b.mark("valueA");
  b.u16(spec.valueA).u16(spec.valueB).str(spec.name);

  b.patchU32("word0", uint32_t(b.size()));
  b.mark("materialCount");
  b.u32(uint32_t(spec.materials.size()));
  for (const auto& [id, path] : spec.materials) b.u32(id).str(path);

  b.patchU32("word1", uint32_t(b.size()));
  b.mark("meshCount");
  b.u32(uint32_t(spec.meshes.size()));
  for (size_t i = 0; i < spec.meshes.size(); ++i) {
    b.str(spec.meshes[i]);
    if (!spec.meshExtras.empty()) b.u32(i < spec.meshExtras.size() ? spec.meshExtras[i] : 0);
  }
  // Word 8 carries flags, not an offset: bit 0 says that meshes have an extra word.
  b.patchU32("word8", spec.meshExtras.empty() ? 0x100 : 0x101);

  b.patchU32("word2", uint32_t(b.size()));
  b.mark("skeletonMarker");
  if (spec.skeleton)
    b.u32(1).str(spec.skeleton->first).str(spec.skeleton->second);
  else
    b.u32(0);

  b.patchU32("word3", uint32_t(b.size()));
  b.u32(0xA1A1A1A1).u32(0xB2B2B2B2);  // 8 bytes the reader skips
  b.mark("animationCount");
  b.u32(uint32_t(spec.animations.size()));
  for (const std::string& path : spec.animations) b.str(path);

  b.patchU32("word5", uint32_t(b.size()));
  b.mark("groupCount");
  b.u32(uint32_t(spec.groups.size()));
  for (size_t g = 0; g < spec.groups.size(); ++g) {
    const BsrAnimGroup& group = spec.groups[g];
    b.str(group.name);
    if (g == 0) b.mark("group0.entryCount");
    b.u32(uint32_t(group.entries.size()));
    for (size_t e = 0; e < group.entries.size(); ++e) {
      const BsrAnimEntry& entry = group.entries[e];
      b.u32(entry.kind).u32(entry.animationIndex);
      if (g == 0 && e == 0) b.mark("entry0.eventCount");
      b.u32(uint32_t(entry.events.size()));
      for (const auto& event : entry.events)
        for (uint32_t w : event) b.u32(w);
      if (g == 0 && e == 0) b.mark("entry0.pointCount");
      b.u32(entry.pointCount).zeros(size_t(entry.pointCount) * 8 + 4);
    }
  }

  if (spec.aux) {
    b.patchU32("word7", uint32_t(b.size()));
    b.mark("aux");
    b.str(spec.aux->name);
    if (spec.aux->withValues) {
      for (int i = 1; i <= 12; ++i) b.f32(float(i));
      b.u32(1);
    }
    b.zeros(spec.aux->extraBytes);
  }

  if (spec.palette) {
    b.patchU32("word6", uint32_t(b.size()));
    b.mark("palette");
    b.raw(spec.palette->bytes);
  }

  if (spec.slotTable) {
    const BsrSlotTable& t = *spec.slotTable;
    b.mark("slotTable");
    b.u32(t.variant).i32(t.slot).u32(t.mode).u32(uint32_t(t.pairs.size()));
    for (const auto& [bit, mesh] : t.pairs) b.u32(bit).u32(mesh);
    if (t.trailer) b.u32(*t.trailer);
  }
  return b;
}

BsrSpec fullResourceSpec() {
  BsrSpec spec;
  spec.valueA = 0;
  spec.materials = {{1, "res\\mtrl\\body.bmt"}, {2, "res/mtrl/body_red.bmt"}};
  spec.meshes = {"res\\mesh\\body.bms", "res\\mesh\\head.bms"};
  spec.meshExtras = {5, 6};
  spec.skeleton = {{"res\\skel\\human.bsk", "Bip01"}};
  spec.animations = {"ani\\stand.ban", "ani\\walk.ban", "ani\\attack.ban"};
  spec.groups = {{"Walk", {{1, 1, {{1, 2, 3, 4}}, 2}, {2, 0, {}, 0}}},
                 {"Attack", {{7, 2, {{5, 6, 7, 8}, {9, 10, 11, 12}}, 1}}}};
  spec.aux = BsrAux{};
  PaletteSet sounds;
  sounds.setA = 1;
  sounds.setB = 2;
  sounds.name = "WALK";
  sounds.items.push_back(
      {0x50000, 0, 0, 0, 0, 0,
       soundConfigPayload({{"cfg", {{true, "a", 3, "snd_c"}, {false}, {true, "b", 1, "snd_a"}}}})});
  spec.palette = writeModPalette({everyItemTypeSet(), sounds}, {});
  spec.slotTable = BsrSlotTable{0, 3, 1, {{2, 1}, {5, 0}}, 0xFEEDF00D};
  return spec;
}

}  // namespace vantrel::test
