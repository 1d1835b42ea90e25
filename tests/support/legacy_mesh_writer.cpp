#include "tests/support/legacy_mesh_writer.h"

namespace vantrel::test {

LegacyBytes writeLegacyMesh(const BmsSpec& spec) {
  LegacyBytes b;
  b.signature(spec.signature);
  for (int i = 0; i < 12; ++i) {
    b.mark("word" + std::to_string(i));
    b.u32(0);
  }
  b.u32(0x600D600D);
  b.mark("vertexFlags");
  b.u32(spec.vertexFlags).u32(0x600D600D).str(spec.name).str(spec.materialName).u32(0x600D600D);

  b.patchU32("word0", uint32_t(b.size()));
  b.mark("vertexCount");
  b.u32(uint32_t(spec.vertices.size()));
  for (const BmsVertex& v : spec.vertices) {
    for (float c : v.position) b.f32(c);
    for (float c : v.normal) b.f32(c);
    for (float c : v.uv0) b.f32(c);
    if (spec.vertexFlags & 0x400)
      for (float c : v.uv1) b.f32(c);
    if (spec.vertexFlags & 0x800)
      for (int i = 0; i < 36; ++i) b.u8(uint8_t(0x80 + i));
    for (int i = 0; i < 12; ++i) b.u8(uint8_t(0x40 + i));
  }
  if (spec.vertexFlags & 0x400) b.str(spec.secondTextureName);

  b.patchU32("word1", uint32_t(b.size()));
  b.mark("boneCount");
  b.u32(uint32_t(spec.boneNames.size()));
  for (const std::string& name : spec.boneNames) b.str(name);
  b.mark("skin");
  if (!spec.boneNames.empty())
    for (const auto& links : spec.skin)
      for (const BmsLink& link : links) b.u8(link.bone).u16(link.weight);

  b.patchU32("word2", uint32_t(b.size()));
  b.mark("faceCount");
  b.u32(uint32_t(spec.indices.size() / 3));
  b.mark("faces");
  for (uint16_t i : spec.indices) b.u16(i);

  b.patchU32("word3", uint32_t(b.size()));
  b.mark("clothCount");
  if (!spec.cloth) {
    b.u32(0);
    b.patchU32("word4", 0xFFFFFF00);
  } else {
    b.u32(uint32_t(spec.cloth->vertices.size()));
    for (const auto& [weight, fixed] : spec.cloth->vertices) b.f32(weight).u32(fixed);
    b.patchU32("word4", uint32_t(b.size()));
    b.mark("edgeCount");
    b.u32(uint32_t(spec.cloth->edges.size()));
    if (!spec.cloth->edges.empty()) {
      for (const auto& [a, c, value] : spec.cloth->edges) b.u32(a).u32(c).f32(value);
      for (size_t i = 0; i < spec.cloth->edges.size(); ++i) b.u32(0x0E0E0E0E);
      b.u32(17);
      for (float p : spec.cloth->params) b.f32(p);
      b.u32(19);
    }
  }

  if (spec.cellMesh) {
    const BmsCellMesh& cells = *spec.cellMesh;
    b.patchU32("word7", uint32_t(b.size()));
    b.patchU32("word11", cells.flags);
    b.mark("cellMesh");
    b.mark("cellVertexCount");
    b.u32(uint32_t(cells.vertices.size()));
    for (const auto& v : cells.vertices) b.f32(v[0]).f32(v[1]).f32(v[2]).u8(0xCC);
    b.mark("cellCount");
    b.u32(uint32_t(cells.cells.size()));
    for (const auto& c : cells.cells) {
      for (uint16_t w : c) b.u16(w);
      if (cells.flags & 2) b.u8(0xCE);
    }
    for (const auto* edges : {&cells.edgesA, &cells.edgesB}) {
      b.mark(edges == &cells.edgesA ? "edgesACount" : "edgesBCount");
      b.u32(uint32_t(edges->size()));
      for (const auto& [words, value] : *edges) {
        for (uint16_t w : words) b.u16(w);
        b.u8(value);
        if (cells.flags & 1) b.u8(0xED);
      }
    }
  }

  b.patchU32("word5", uint32_t(b.size()));
  b.mark("bounds");
  for (float v : spec.bounds) b.f32(v);
  return b;
}

BmsSpec fullMeshSpec() {
  BmsSpec spec;
  spec.vertexFlags = 0xC00;
  spec.name = "woman_calf";
  spec.materialName = "skin";
  spec.vertices = {{{0, 0, 0}, {0, 1, 0}, {0, 0}, {1, 1}},
                   {{1, 0, 0}, {0, 1, 0}, {1, 0}, {0, 1}},
                   {{1, 1, 0}, {0, 0, 1}, {1, 1}, {0, 0}},
                   {{0, 1, 0}, {1, 0, 0}, {0, 1}, {1, 0}}};
  spec.boneNames = {"Bip01 L Calf", "Bip01 L Foot"};
  spec.skin = {
      {{{0, 65535}, {1, 0}}}, {{{0, 32768}, {1, 32767}}}, {{{1, 65535}, {0, 0}}}, {{{0, 65535}, {1, 0}}}};
  spec.cloth =
      BmsCloth{{{0.5f, 0}, {0, 1}, {1, 0}, {0.25f, 0}}, {{0, 1, 0.5f}, {2, 3, 1.5f}}, {1, 2, 3, 4, 5, 6, 7}};
  spec.indices = {0, 1, 2, 0, 2, 3};
  spec.cellMesh =
      BmsCellMesh{3, {{0, 0, 0}, {1, 0, 0}}, {{1, 2, 3, 4}}, {{{1, 2, 3, 4}, 5}}, {{{6, 7, 8, 9}, 10}}};
  spec.bounds = {0, 0, 0, 1, 1, 0};
  return spec;
}

}  // namespace vantrel::test
