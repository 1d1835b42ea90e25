#include "tests/support/world_package_fixtures.h"

#include <functional>

#include "tests/support/object_pack_builder.h"
#include "tests/support/world_package_builder.h"

namespace vantrel::test {

namespace {

// A package of the world renderer's kinds: two sections and a string pool.
BuiltPackage worldPackage(uint32_t kind) {
  WorldPackageBuilder b(kind);
  RecordWriter tiles;
  for (uint32_t i = 0; i < 8; ++i) tiles.u32(i * 3);
  b.addSection("TILE", tiles.take(), 2);
  b.addSection("NAME", {1, 2, 3}, 1);
  b.addString("r_100_97.vwpk");
  b.addString("tree");
  return b.build();
}

ObjectPackBuilder objectPack() {
  return ObjectPackBuilder(kFixturePackIndex, kFixtureStamp);
}

ObjectPackBuilder skinnedPack() {
  ObjectPackBuilder b = objectPack();
  b.addSkins();
  return b;
}

}  // namespace

std::vector<WorldPackageFixture> worldPackageFixtures() {
  std::vector<WorldPackageFixture> out;
  auto world = [&](std::string name, uint32_t kind, std::string refusal,
                   const std::function<void(BuiltPackage&)>& change) {
    BuiltPackage p = worldPackage(1);
    if (change) change(p);
    out.push_back({std::move(name), kind, 0, 0, std::move(p.bytes), std::move(refusal)});
  };
  auto object = [&](std::string name, std::string refusal, ObjectPackBuilder b,
                    const std::function<void(BuiltPackage&)>& change = nullptr, bool skinned = false) {
    BuiltPackage p = b.build();
    if (change) change(p);
    out.push_back({std::move(name), 3, kFixturePackIndex, kFixtureStamp, std::move(p.bytes),
                   std::move(refusal), skinned});
  };

  // Valid packages of every kind.
  for (uint32_t kind : {1u, 2u, 4u}) {
    const char* names[] = {"", "common", "region", "", "dungeon"};
    out.push_back({std::string(names[kind]) + ".vwpk", kind, 0, 0, worldPackage(kind).bytes, ""});
  }
  object("object_pack.vwpk", "", objectPack());
  object("object_pack_skinned.vwpk", "", skinnedPack(), nullptr, true);
  {
    ObjectPackBuilder b = objectPack();
    b.materialExts.push_back(std::vector<uint8_t>(24, 7));
    b.materials[0].extIndex = 1;
    b.strings = {"oak", "birch"};
    object("object_pack_ext.vwpk", "", b);
  }

  // The container's refusals, on the common package.
  world("empty.vwpk", 1, "cannot open package", [](BuiltPackage& p) { p.cutAt(0); });
  world("too_small.vwpk", 1, "package too small", [](BuiltPackage& p) { p.cutAt(31); });
  world("bad_magic.vwpk", 1, "bad package magic", [](BuiltPackage& p) { p.setU8(3, 'X'); });
  world("version_2.vwpk", 1, "unsupported package version", [](BuiltPackage& p) { p.setU32(4, 2); });
  world("region_as_common.vwpk", 1, "unexpected package kind", [](BuiltPackage& p) { p.setU32(8, 2); });
  world("1025_sections.vwpk", 1, "bad section table", [](BuiltPackage& p) { p.setU32(12, 1025); });
  world("table_past_end.vwpk", 1, "bad section table",
        [](BuiltPackage& p) { p.setU32(12, uint32_t((p.bytes.size() - 32) / 16 + 1)); });
  world("section_misaligned.vwpk", 1, "section out of range",
        [](BuiltPackage& p) { p.setTableField("TILE", TableField::Offset, p.sections[0].offset + 8); });
  world("section_past_end.vwpk", 1, "section out of range", [](BuiltPackage& p) {
    p.setTableField("NAME", TableField::Size, uint32_t(p.bytes.size() - p.sectionOffset("NAME") + 1));
  });

  // The object pack's refusals, on the default pack.
  object("no_header.vwpk", "object pack without header", objectPack(),
         [](BuiltPackage& p) { p.setTableField("OPHD", TableField::Tag, 0x58485041); });  // "APHX"
  object("header_too_small.vwpk", "object pack section too small", objectPack(),
         [](BuiltPackage& p) { p.setTableField("OPHD", TableField::Size, 8); });
  {
    ObjectPackBuilder b = objectPack();
    b.packIndex = 7;
    object("index_mismatch.vwpk", "object pack index mismatch", b);
  }
  {
    ObjectPackBuilder b = objectPack();
    b.stamp = kFixtureStamp + 1;
    object("stale_stamp.vwpk", "object pack belongs to another cook (stale stamp)", b);
  }
  {
    ObjectPackBuilder b = objectPack();
    b.headerModelCount = 3;
    object("model_count_mismatch.vwpk", "object pack model count mismatch", b);
  }
  object("no_index_data.vwpk", "incomplete object pack", objectPack(),
         [](BuiltPackage& p) { p.setTableField("IDXD", TableField::Tag, 0x58584449); });  // "IDXX"
  object("models_too_small.vwpk", "object pack section too small", objectPack(),
         [](BuiltPackage& p) { p.setTableField("MODL", TableField::Size, 79); });
  {
    ObjectPackBuilder b = objectPack();
    b.models[1].partCount = 2;
    object("model_parts.vwpk", "model parts out of range", b);
  }
  {
    ObjectPackBuilder b = objectPack();
    b.parts[0].mesh = 2;
    object("part_mesh.vwpk", "part index out of range", b);
  }
  {
    ObjectPackBuilder b = objectPack();
    b.parts[1].lightmap = 2;
    object("part_lightmap.vwpk", "part lightmap out of range", b);
  }
  {
    ObjectPackBuilder b = objectPack();
    b.parts[1].lightmap = -2;
    object("part_lightmap_negative.vwpk", "part lightmap out of range", b);
  }
  {
    ObjectPackBuilder b = objectPack();
    b.meshes[1].vertexCount = 1000;
    object("mesh_vertices.vwpk", "mesh data out of range", b);
  }
  {
    ObjectPackBuilder b = objectPack();
    b.meshes[1].indexCount = 100;
    object("mesh_indices.vwpk", "mesh data out of range", b);
  }
  {
    ObjectPackBuilder b = objectPack();
    b.indexData[5] = 4;  // the quad has vertices 0 to 3
    object("mesh_index_value.vwpk", "mesh data out of range", b);
  }
  {
    ObjectPackBuilder b = objectPack();
    b.materials[1].texture = 2;
    object("material_texture.vwpk", "material texture out of range", b);
  }
  {
    ObjectPackBuilder b = objectPack();
    b.materials[0].extIndex = 1;
    object("material_ext.vwpk", "material ext out of range", b);
  }
  {
    ObjectPackBuilder b = objectPack();
    b.textures[1].dataSize += 1;  // the last texture ended exactly at the end of TXDT
    object("texture_data.vwpk", "texture data out of range", b);
  }

  // Broken skin data: the pack opens without skins.
  {
    ObjectPackBuilder b = skinnedPack();
    b.bones[1].parent = 1;
    object("skin_self_parent.vwpk", "", b);
  }
  {
    ObjectPackBuilder b = skinnedPack();
    b.skeletons[1].model = 0;
    object("skin_descending.vwpk", "", b);
  }
  {
    ObjectPackBuilder b = skinnedPack();
    b.skinRanges[1].offset += 1;
    object("skin_range_past_end.vwpk", "", b);
  }
  object("skeletons_too_small.vwpk", "", skinnedPack(),
         [](BuiltPackage& p) { p.setTableField("SKEL", TableField::Size, 2 * 48 - 1); });
  return out;
}

}  // namespace vantrel::test
