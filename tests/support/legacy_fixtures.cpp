#include "tests/support/legacy_fixtures.h"

#include "tests/support/legacy_dds_writer.h"
#include "tests/support/legacy_effect_writer.h"
#include "tests/support/legacy_mesh_writer.h"
#include "tests/support/legacy_resource_writer.h"
#include "tests/support/legacy_rig_writer.h"

namespace vantrel::test {

namespace {

std::vector<uint8_t> patched(LegacyBytes file, const std::string& mark, uint32_t value, size_t plus = 0) {
  file.patchU32(file.at(mark) + plus, value);
  return file.bytes;
}

std::vector<uint8_t> patched16(LegacyBytes file, size_t offset, uint16_t value) {
  file.patchU16(offset, value);
  return file.bytes;
}

std::vector<LegacyFixture> resourceRows() {
  const BsrSpec spec = fullResourceSpec();
  const LegacyBytes file = writeResourceFile(spec);
  const LegacyBytes palette = *spec.palette;
  const size_t at = file.at("palette");
  std::vector<uint8_t> version = file.bytes;
  version[11] = '8';
  const uint32_t huge = 0x7FFFFFFF;
  return {
      {LegacyReader::Resource, "cut in the signature", file.cut(11),
       R"(Unexpected signature: "" (expected "QKZVRES"))"},
      {LegacyReader::Resource, "version", version,
       R"(Unsupported QKZVRES version: "QKZVRES 0108" (only 0109))"},
      {LegacyReader::Resource, "material count", patched(file, "materialCount", huge),
       "BSR bad material count"},
      {LegacyReader::Resource, "mesh count", patched(file, "meshCount", huge), "BSR bad mesh count"},
      {LegacyReader::Resource, "animation count", patched(file, "animationCount", huge),
       "BSR bad animation count"},
      {LegacyReader::Resource, "group count", patched(file, "groupCount", huge), "BSR bad ani group count"},
      {LegacyReader::Resource, "entry count", patched(file, "group0.entryCount", huge), "BSR truncated"},
      {LegacyReader::Resource, "event count", patched(file, "entry0.eventCount", huge), "BSR truncated"},
      {LegacyReader::Resource, "point count", patched(file, "entry0.pointCount", huge), "BSR truncated"},
      {LegacyReader::Resource, "skeleton offset", patched(file, "word2", huge), "BSR truncated"},
      {LegacyReader::Resource, "cut in the auxiliary name", file.cut(file.at("aux") + 5), "BSR truncated"},
      {LegacyReader::Palette, "set count", patched(file, "palette", 4097, palette.at("primary.setCount")),
       "Invalid ModPalette count for sets"},
      {LegacyReader::Palette, "item count", patched(file, "palette", 4097, palette.at("primary.0.itemCount")),
       "Invalid ModPalette count for records"},
      {LegacyReader::Palette, "second set list",
       patched(file, "palette", 4097, palette.at("secondary.setCount")), "Invalid ModPalette count for sets"},
      {LegacyReader::Palette, "set count with too little data",
       patched(file, "palette", 4096, palette.at("primary.setCount")), "ModPalette truncated reading data"},
      {LegacyReader::Palette, "offset", patched(file, "word6", huge), "ModPalette offset out of range"},
      {LegacyReader::Palette, "cut in the palette", file.cut(at + 30), "ModPalette truncated reading data"},
  };
}

std::vector<LegacyFixture> effectRows() {
  EfpFile rich;
  rich.root = efpRichNode();
  const LegacyBytes file = writeLegacyEffect(rich);
  const uint32_t huge = 0x7FFFFFFF;
  return {
      {LegacyReader::Effect, "cut in the signature", file.cut(11),
       R"(Unexpected signature: "" (expected "QKZVEFF"))"},
      {LegacyReader::Effect, "cut in the scale", file.cut(14), "EFF truncated"},
      {LegacyReader::Effect, "controller count", patched(file, "root.controllerCount", huge),
       "EFF truncated"},
      {LegacyReader::Effect, "global count", patched(file, "root.globalCount", huge), "EFF truncated"},
      {LegacyReader::Effect, "command count", patched(file, "root.list1Count", huge), "EFF truncated"},
      {LegacyReader::Effect, "child count", patched(file, "root.childCount", huge), "EFF truncated"},
      {LegacyReader::Effect, "a child's child count", patched(file, "root.1.childCount", huge),
       "EFF truncated"},
      {LegacyReader::Effect, "cut in the last child", file.cut(file.size() - 1), "EFF truncated"},
  };
}

std::vector<LegacyFixture> meshRows() {
  const LegacyBytes file = writeLegacyMesh(fullMeshSpec());
  const uint32_t huge = 0x7FFFFFFF;
  return {
      {LegacyReader::Mesh, "cut in the signature", file.cut(11),
       R"(Unexpected signature: "" (expected "QKZVBMS"))"},
      {LegacyReader::Mesh, "cut in the header", file.cut(60), "BMS bad vertex count"},
      {LegacyReader::Mesh, "vertex offset", patched(file, "word0", huge), "BMS bad vertex count"},
      {LegacyReader::Mesh, "vertex count", patched(file, "vertexCount", huge), "BMS bad vertex count"},
      {LegacyReader::Mesh, "bone count", patched(file, "boneCount", huge), "BMS bad bone count"},
      {LegacyReader::Mesh, "cut in the skin", file.cut(file.at("skin") + 5), "BMS truncated skin"},
      {LegacyReader::Mesh, "cloth count", patched(file, "clothCount", huge), "BMS bad cloth count"},
      {LegacyReader::Mesh, "cloth edge count", patched(file, "edgeCount", huge), "BMS bad cloth edge count"},
      {LegacyReader::Mesh, "face count", patched(file, "faceCount", huge), "BMS bad face count"},
      {LegacyReader::Mesh, "cell vertex count", patched(file, "cellVertexCount", huge), "BMS truncated"},
      {LegacyReader::Mesh, "cell count", patched(file, "cellCount", huge), "BMS truncated"},
      {LegacyReader::Mesh, "cell edge count", patched(file, "edgesBCount", huge), "BMS truncated"},
      {LegacyReader::Mesh, "bounds offset", patched(file, "word5", huge), "BMS truncated"},
      {LegacyReader::Mesh, "cut in the bounds", file.cut(file.size() - 3), "BMS truncated"},
      {LegacyReader::Mesh, "face index", patched16(file, file.at("faces") + 2, 4), "BMS bad face index"},
      {LegacyReader::Mesh, "cloth edge index", patched(file, "edgeCount", 4, 4), "BMS bad cloth edge index"},
  };
}

std::vector<LegacyFixture> rigRows() {
  BskBone root;
  root.name = "Bip01";
  root.children = {"Bip01 Pelvis", "Bip01 Spine"};
  BskBone pelvis;
  pelvis.name = "Bip01 Pelvis";
  const LegacyBytes skeleton = writeLegacySkeleton({root, pelvis});
  BanClip clip;
  clip.times = {0, 100};
  clip.tracks = {{"Bip01", {{0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 1, 1, 1}}}, {"Bip01 Pelvis", {}}};
  const LegacyBytes animation = writeLegacyAnimation(clip);
  BmtMaterial first;
  first.texture = std::string(60, 't');
  const LegacyBytes materials = writeLegacyMaterials({first, BmtMaterial{}});
  const uint32_t huge = 0x7FFFFFFF;
  return {
      {LegacyReader::Skeleton, "signature", writeLegacySkeleton({}, "QKZVBMT 0102").bytes,
       R"(Unexpected signature: "QKZVBMT 0102" (expected "QKZVBSK"))"},
      {LegacyReader::Skeleton, "bone count", patched(skeleton, "boneCount", 3), "BSK bad count"},
      {LegacyReader::Skeleton, "child count", patched(skeleton, "bone0.childCount", huge), "BSK truncated"},
      {LegacyReader::Skeleton, "cut in the last bone", skeleton.cut(skeleton.size() - 1), "BSK truncated"},
      {LegacyReader::Animation, "cut in the signature", animation.cut(3),
       R"(Unexpected signature: "" (expected "QKZVBAN"))"},
      {LegacyReader::Animation, "time count", patched(animation, "timeCount", huge), "BAN bad time count"},
      {LegacyReader::Animation, "track count", patched(animation, "trackCount", huge), "BAN bad bone count"},
      {LegacyReader::Animation, "key count", patched(animation, "track0.keyCount", 3), "BAN truncated"},
      {LegacyReader::Animation, "cut in the last track", animation.cut(animation.size() - 1),
       "BAN truncated"},
      {LegacyReader::Materials, "cut in the signature", materials.cut(0),
       R"(Unexpected signature: "" (expected "QKZVBMT"))"},
      {LegacyReader::Materials, "material count", patched(materials, "materialCount", huge), "BMT bad count"},
      {LegacyReader::Materials, "second material missing", materials.cut(materials.at("material1")),
       "BMT truncated"},
      {LegacyReader::Materials, "cut in the last material", materials.cut(materials.size() - 1),
       "BMT truncated"},
  };
}

std::vector<LegacyFixture> ddsRows() {
  const LegacyBytes dds = writeDds(blockImage("DXT1", 8, 8, std::vector<uint8_t>(32, 0x11)));
  const LegacyBytes ddj = writeDdj(dds.view());
  const size_t at = ddj.at("dds");
  return {
      {LegacyReader::Ddj, "cut in the DDJ signature", ddj.cut(19), "Unexpected DDJ signature"},
      {LegacyReader::Ddj, "cut in the DDS header", ddj.cut(at + 127), "Not a DDS"},
      {LegacyReader::Ddj, "width", patched(ddj, "dds", 0x1000000, dds.at("width")), "DDS too large"},
      {LegacyReader::Ddj, "FourCC", patched(ddj, "dds", 0x31545844 + 1, dds.at("fourCC")),
       "Unsupported FourCC"},
      {LegacyReader::Ddj, "flags", patched(ddj, "dds", 0, dds.at("formatFlags")),
       "Unsupported uncompressed DDS bpp"},
      {LegacyReader::Ddj, "cut in the blocks", ddj.cut(ddj.size() - 1), "DDS truncated"},
  };
}

std::vector<LegacyFixture> validFiles() {
  EfpFile rich;
  rich.root = efpRichNode();
  EfpFile v13;
  v13.signature = "QKZVEFF 0013";
  v13.root = efpRichNode().children[1];
  v13.trailingBytes = 7;
  BskBone root;
  root.name = "Bip01";
  root.children = {"Bip01 Pelvis"};
  BskBone pelvis;
  pelvis.name = "Bip01 Pelvis";
  pelvis.parent = "Bip01";
  BanClip clip;
  clip.times = {0, 50, 100};
  clip.tracks = {{"Bip01", {{0, 0, 0, 1, 0, 0, 0}, {0, 0, 0.5f, 0.5f, 0, 1, 0}}}, {"Bip01 Pelvis", {}}};
  BmtMaterial body;
  body.name = "body";
  body.texture = "body.ddj";
  body.fullPath = 1;
  BmtMaterial hair;
  hair.name = "hair";
  hair.flags = 0x2209;
  hair.extraTexture = "hair_a.ddj";
  std::array<uint8_t, 16> ramp;
  for (int t = 0; t < 16; ++t) ramp[t] = uint8_t(t);
  std::array<uint8_t, 16> alphaIndices;
  for (int t = 0; t < 16; ++t) alphaIndices[t] = uint8_t(t % 8);
  auto concat = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  std::vector<uint8_t> dxt3 = concat(explicitAlphaBlock(ramp), colourBlock(0xF800, 0x001F, 0xE4E4E4E4));
  std::vector<uint8_t> dxt5 =
      concat(interpolatedAlphaBlock(0, 255, alphaIndices), colourBlock(0x07E0, 0x8410, 0x1B1B1B1B));
  LegacyBytes argb;
  for (int i = 0; i < 16; ++i) argb.u32(uint32_t(i) * 0x11000000u + uint32_t(i) * 0x010203u);
  LegacyBytes rgb565;
  for (int i = 0; i < 12; ++i) rgb565.u16(uint16_t(uint32_t(i) * 0x1234u));
  BsrSpec slotVariant1;
  slotVariant1.meshes = {"a.bms"};
  slotVariant1.slotTable = BsrSlotTable{1, -1, 2, {{31, 0}}, std::nullopt};
  BmsSpec plain;
  plain.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
  plain.indices = {0, 1, 2};
  return {
      {LegacyReader::Resource, "valid_full", writeResourceFile(fullResourceSpec()).bytes, ""},
      {LegacyReader::Resource, "valid_minimal", writeResourceFile(BsrSpec{}).bytes, ""},
      {LegacyReader::Resource, "valid_slot_variant_1", writeResourceFile(slotVariant1).bytes, ""},
      {LegacyReader::Effect, "valid_rich_0012", writeLegacyEffect(rich).bytes, ""},
      {LegacyReader::Effect, "valid_0013_trailing", writeLegacyEffect(v13).bytes, ""},
      {LegacyReader::Mesh, "valid_full", writeLegacyMesh(fullMeshSpec()).bytes, ""},
      {LegacyReader::Mesh, "valid_plain", writeLegacyMesh(plain).bytes, ""},
      {LegacyReader::Skeleton, "valid_skeleton", writeLegacySkeleton({root, pelvis}).bytes, ""},
      {LegacyReader::Animation, "valid_animation", writeLegacyAnimation(clip).bytes, ""},
      {LegacyReader::Materials, "valid_materials", writeLegacyMaterials({body, hair}).bytes, ""},
      {LegacyReader::Ddj, "valid_dxt1",
       writeDdj(writeDds(blockImage("DXT1", 6, 6, std::vector<uint8_t>(32, 0x5A))).view()).bytes, ""},
      {LegacyReader::Ddj, "valid_dxt3", writeDdj(writeDds(blockImage("DXT3", 4, 4, dxt3)).view()).bytes, ""},
      {LegacyReader::Ddj, "valid_dxt5", writeDdj(writeDds(blockImage("DXT5", 4, 4, dxt5)).view()).bytes, ""},
      {LegacyReader::Ddj, "valid_argb32",
       writeDdj(
           writeDds(maskedImage(32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, true, 4, 4, argb.bytes)).view())
           .bytes,
       ""},
      {LegacyReader::Ddj, "valid_rgb565",
       writeDdj(writeDds(maskedImage(16, {0xF800, 0x07E0, 0x001F, 0}, false, 4, 3, rgb565.bytes)).view())
           .bytes,
       ""},
  };
}

}  // namespace

std::vector<LegacyFixture> legacyFixtures() {
  std::vector<LegacyFixture> all = validFiles();
  for (auto make : {resourceRows, effectRows, meshRows, rigRows, ddsRows}) {
    std::vector<LegacyFixture> part = make();
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

std::string fuzzTargetOf(LegacyReader reader) {
  switch (reader) {
    case LegacyReader::Resource:
    case LegacyReader::Palette:
      return "formats_resource";
    case LegacyReader::Effect:
      return "formats_effect";
    case LegacyReader::Mesh:
      return "formats_mesh";
    case LegacyReader::Skeleton:
    case LegacyReader::Animation:
    case LegacyReader::Materials:
      return "formats_rig";
    case LegacyReader::Ddj:
      return "formats_dds";
  }
  return "";
}

}  // namespace vantrel::test
