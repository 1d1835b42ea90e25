// Every count and truncation text of the legacy readers, each on a file that
// differs from a valid one in one field or one cut.

#include <gtest/gtest.h>

#include <functional>

#include "assets/formats/dds.h"
#include "assets/formats/legacy_animation.h"
#include "assets/formats/legacy_effect.h"
#include "assets/formats/legacy_material.h"
#include "assets/formats/legacy_mesh.h"
#include "assets/formats/legacy_skeleton.h"
#include "assets/formats/resource_file.h"
#include "tests/support/legacy_dds_writer.h"
#include "tests/support/legacy_effect_writer.h"
#include "tests/support/legacy_mesh_writer.h"
#include "tests/support/legacy_resource_writer.h"
#include "tests/support/legacy_rig_writer.h"

namespace vantrel::legacy {
namespace {

using namespace vantrel::test;

enum class Reader { Resource, Palette, Effect, Mesh, Skeleton, Animation, Materials, Dds };

// The failure text of a read, or "" when it succeeded.
std::string failureOf(Reader reader, const std::vector<uint8_t>& bytes) {
  std::string error;
  bool ok = false;
  switch (reader) {
    case Reader::Resource:
      ok = readResourceFile(bytes, &error).ok;
      break;
    case Reader::Palette: {
      ResourceFile file = readResourceFile(bytes, &error);
      if (!file.ok) return "resource file failed: " + error;
      return file.paletteError;
    }
    case Reader::Effect:
      ok = readLegacyEffect(bytes, &error).ok;
      break;
    case Reader::Mesh:
      ok = readLegacyMesh(bytes, &error).has_value();
      break;
    case Reader::Skeleton:
      ok = readLegacySkeleton(bytes, &error).has_value();
      break;
    case Reader::Animation:
      ok = readLegacyAnimation(bytes, &error).has_value();
      break;
    case Reader::Materials:
      ok = readLegacyMaterials(bytes, &error).has_value();
      break;
    case Reader::Dds:
      ok = decodeDdj(bytes, &error).ok;
      break;
  }
  return ok ? "" : error;
}

struct Row {
  Reader reader;
  std::string what;
  std::vector<uint8_t> bytes;
  std::string message;
};

std::vector<uint8_t> patched(LegacyBytes file, const std::string& mark, uint32_t value, size_t plus = 0) {
  file.patchU32(file.at(mark) + plus, value);
  return file.bytes;
}

std::vector<uint8_t> patched16(LegacyBytes file, size_t offset, uint16_t value) {
  file.patchU16(offset, value);
  return file.bytes;
}

std::vector<Row> resourceRows() {
  const BsrSpec spec = fullResourceSpec();
  const LegacyBytes file = writeResourceFile(spec);
  const LegacyBytes palette = *spec.palette;
  const size_t at = file.at("palette");
  std::vector<uint8_t> version = file.bytes;
  version[11] = '8';
  const uint32_t huge = 0x7FFFFFFF;
  return {
      {Reader::Resource, "cut in the signature", file.cut(11),
       R"(Unexpected signature: "" (expected "QKZVRES"))"},
      {Reader::Resource, "version", version, R"(Unsupported QKZVRES version: "QKZVRES 0108" (only 0109))"},
      {Reader::Resource, "material count", patched(file, "materialCount", huge), "BSR bad material count"},
      {Reader::Resource, "mesh count", patched(file, "meshCount", huge), "BSR bad mesh count"},
      {Reader::Resource, "animation count", patched(file, "animationCount", huge), "BSR bad animation count"},
      {Reader::Resource, "group count", patched(file, "groupCount", huge), "BSR bad ani group count"},
      {Reader::Resource, "entry count", patched(file, "group0.entryCount", huge), "BSR truncated"},
      {Reader::Resource, "event count", patched(file, "entry0.eventCount", huge), "BSR truncated"},
      {Reader::Resource, "point count", patched(file, "entry0.pointCount", huge), "BSR truncated"},
      {Reader::Resource, "skeleton offset", patched(file, "word2", huge), "BSR truncated"},
      {Reader::Resource, "cut in the auxiliary name", file.cut(file.at("aux") + 5), "BSR truncated"},
      {Reader::Palette, "set count", patched(file, "palette", 4097, palette.at("primary.setCount")),
       "Invalid ModPalette count for sets"},
      {Reader::Palette, "item count", patched(file, "palette", 4097, palette.at("primary.0.itemCount")),
       "Invalid ModPalette count for records"},
      {Reader::Palette, "second set list", patched(file, "palette", 4097, palette.at("secondary.setCount")),
       "Invalid ModPalette count for sets"},
      {Reader::Palette, "set count with too little data",
       patched(file, "palette", 4096, palette.at("primary.setCount")), "ModPalette truncated reading data"},
      {Reader::Palette, "offset", patched(file, "word6", huge), "ModPalette offset out of range"},
      {Reader::Palette, "cut in the palette", file.cut(at + 30), "ModPalette truncated reading data"},
  };
}

std::vector<Row> effectRows() {
  EfpFile rich;
  rich.root = efpRichNode();
  const LegacyBytes file = writeLegacyEffect(rich);
  const uint32_t huge = 0x7FFFFFFF;
  return {
      {Reader::Effect, "cut in the signature", file.cut(11),
       R"(Unexpected signature: "" (expected "QKZVEFF"))"},
      {Reader::Effect, "cut in the scale", file.cut(14), "EFF truncated"},
      {Reader::Effect, "controller count", patched(file, "root.controllerCount", huge), "EFF truncated"},
      {Reader::Effect, "global count", patched(file, "root.globalCount", huge), "EFF truncated"},
      {Reader::Effect, "command count", patched(file, "root.list1Count", huge), "EFF truncated"},
      {Reader::Effect, "child count", patched(file, "root.childCount", huge), "EFF truncated"},
      {Reader::Effect, "a child's child count", patched(file, "root.1.childCount", huge), "EFF truncated"},
      {Reader::Effect, "cut in the last child", file.cut(file.size() - 1), "EFF truncated"},
  };
}

std::vector<Row> meshRows() {
  const LegacyBytes file = writeLegacyMesh(fullMeshSpec());
  const uint32_t huge = 0x7FFFFFFF;
  return {
      {Reader::Mesh, "cut in the signature", file.cut(11),
       R"(Unexpected signature: "" (expected "QKZVBMS"))"},
      {Reader::Mesh, "cut in the header", file.cut(60), "BMS bad vertex count"},
      {Reader::Mesh, "vertex offset", patched(file, "word0", huge), "BMS bad vertex count"},
      {Reader::Mesh, "vertex count", patched(file, "vertexCount", huge), "BMS bad vertex count"},
      {Reader::Mesh, "bone count", patched(file, "boneCount", huge), "BMS bad bone count"},
      {Reader::Mesh, "cut in the skin", file.cut(file.at("skin") + 5), "BMS truncated skin"},
      {Reader::Mesh, "cloth count", patched(file, "clothCount", huge), "BMS bad cloth count"},
      {Reader::Mesh, "cloth edge count", patched(file, "edgeCount", huge), "BMS bad cloth edge count"},
      {Reader::Mesh, "face count", patched(file, "faceCount", huge), "BMS bad face count"},
      {Reader::Mesh, "cell vertex count", patched(file, "cellVertexCount", huge), "BMS truncated"},
      {Reader::Mesh, "cell count", patched(file, "cellCount", huge), "BMS truncated"},
      {Reader::Mesh, "cell edge count", patched(file, "edgesBCount", huge), "BMS truncated"},
      {Reader::Mesh, "bounds offset", patched(file, "word5", huge), "BMS truncated"},
      {Reader::Mesh, "cut in the bounds", file.cut(file.size() - 3), "BMS truncated"},
      {Reader::Mesh, "face index", patched16(file, file.at("faces") + 2, 4), "BMS bad face index"},
      {Reader::Mesh, "cloth edge index", patched(file, "edgeCount", 4, 4), "BMS bad cloth edge index"},
  };
}

std::vector<Row> rigRows() {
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
      {Reader::Skeleton, "signature", writeLegacySkeleton({}, "QKZVBMT 0102").bytes,
       R"(Unexpected signature: "QKZVBMT 0102" (expected "QKZVBSK"))"},
      {Reader::Skeleton, "bone count", patched(skeleton, "boneCount", 3), "BSK bad count"},
      {Reader::Skeleton, "child count", patched(skeleton, "bone0.childCount", huge), "BSK truncated"},
      {Reader::Skeleton, "cut in the last bone", skeleton.cut(skeleton.size() - 1), "BSK truncated"},
      {Reader::Animation, "cut in the signature", animation.cut(3),
       R"(Unexpected signature: "" (expected "QKZVBAN"))"},
      {Reader::Animation, "time count", patched(animation, "timeCount", huge), "BAN bad time count"},
      {Reader::Animation, "track count", patched(animation, "trackCount", huge), "BAN bad bone count"},
      {Reader::Animation, "key count", patched(animation, "track0.keyCount", 3), "BAN truncated"},
      {Reader::Animation, "cut in the last track", animation.cut(animation.size() - 1), "BAN truncated"},
      {Reader::Materials, "cut in the signature", materials.cut(0),
       R"(Unexpected signature: "" (expected "QKZVBMT"))"},
      {Reader::Materials, "material count", patched(materials, "materialCount", huge), "BMT bad count"},
      {Reader::Materials, "second material missing", materials.cut(materials.at("material1")),
       "BMT truncated"},
      {Reader::Materials, "cut in the last material", materials.cut(materials.size() - 1), "BMT truncated"},
  };
}

std::vector<Row> ddsRows() {
  const LegacyBytes dds = writeDds(blockImage("DXT1", 8, 8, std::vector<uint8_t>(32, 0x11)));
  const LegacyBytes ddj = writeDdj(dds.view());
  const size_t at = ddj.at("dds");
  return {
      {Reader::Dds, "cut in the DDJ signature", ddj.cut(19), "Unexpected DDJ signature"},
      {Reader::Dds, "cut in the DDS header", ddj.cut(at + 127), "Not a DDS"},
      {Reader::Dds, "width", patched(ddj, "dds", 0x1000000, dds.at("width")), "DDS too large"},
      {Reader::Dds, "FourCC", patched(ddj, "dds", 0x31545844 + 1, dds.at("fourCC")), "Unsupported FourCC"},
      {Reader::Dds, "flags", patched(ddj, "dds", 0, dds.at("formatFlags")),
       "Unsupported uncompressed DDS bpp"},
      {Reader::Dds, "cut in the blocks", ddj.cut(ddj.size() - 1), "DDS truncated"},
  };
}

TEST(LegacyRefusals, EveryCountAndTruncationText) {
  std::vector<Row> rows;
  for (auto make : {resourceRows, effectRows, meshRows, rigRows, ddsRows}) {
    std::vector<Row> part = make();
    rows.insert(rows.end(), part.begin(), part.end());
  }
  for (const Row& row : rows) EXPECT_EQ(failureOf(row.reader, row.bytes), row.message) << row.what;
}

TEST(LegacyRefusals, TheUnchangedFixturesAreValid) {
  EfpFile rich;
  rich.root = efpRichNode();
  BskBone bone;
  BanClip clip;
  clip.tracks = {{"b", {{0, 0, 0, 1, 0, 0, 0}}}};
  EXPECT_EQ(failureOf(Reader::Resource, writeResourceFile(fullResourceSpec()).bytes), "");
  EXPECT_EQ(failureOf(Reader::Palette, writeResourceFile(fullResourceSpec()).bytes), "");
  EXPECT_EQ(failureOf(Reader::Effect, writeLegacyEffect(rich).bytes), "");
  EXPECT_EQ(failureOf(Reader::Mesh, writeLegacyMesh(fullMeshSpec()).bytes), "");
  EXPECT_EQ(failureOf(Reader::Skeleton, writeLegacySkeleton({bone, bone}).bytes), "");
  EXPECT_EQ(failureOf(Reader::Animation, writeLegacyAnimation(clip).bytes), "");
  EXPECT_EQ(failureOf(Reader::Materials, writeLegacyMaterials({BmtMaterial{}, BmtMaterial{}}).bytes), "");
  const LegacyBytes dds = writeDds(blockImage("DXT1", 8, 8, std::vector<uint8_t>(32, 0x11)));
  EXPECT_EQ(failureOf(Reader::Dds, writeDdj(dds.view()).bytes), "");
}

}  // namespace
}  // namespace vantrel::legacy
