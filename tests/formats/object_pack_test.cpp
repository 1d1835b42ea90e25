// Object packs on files written by the object pack builder: every refusal with
// its text, the records read back through the views, the skins that broken
// skin data drops, and the checks that keep the renderer's reads inside the
// file (64-bit sums, index values, section sizes).
#include "assets/formats/object_pack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "tests/formats/temp_folder.h"
#include "tests/support/object_pack_builder.h"
#include "tests/support/world_package_fixtures.h"

namespace {

using vantrel::test::BuiltPackage;
using vantrel::test::kFixturePackIndex;
using vantrel::test::kFixtureStamp;
using vantrel::test::ObjectPackBuilder;
using vantrel::test::TableField;
using vantrel::test::TempFolder;
using vantrel::world::MappedPackage;
using vantrel::world::ObjBone;
using vantrel::world::ObjectPack;
using vantrel::world::PackageKind;
using vantrel::world::SkeletonView;

ObjectPackBuilder pack() {
  return ObjectPackBuilder(kFixturePackIndex, kFixtureStamp);
}

std::string openError(const BuiltPackage& built, ObjectPack* out = nullptr) {
  ObjectPack local;
  ObjectPack& p = out ? *out : local;
  std::string error;
  if (p.openBytes(built.bytes, "o_2.vwop", kFixturePackIndex, kFixtureStamp, &error)) return "";
  EXPECT_FALSE(p.isOpen());
  EXPECT_EQ(p.models(), nullptr);
  EXPECT_EQ(p.meshCount(), 0u);
  EXPECT_EQ(p.skeletonCount(), 0u);
  return error;
}

void expectNoSkins(const ObjectPack& p) {
  EXPECT_EQ(p.skeletonCount(), 0u);
  EXPECT_EQ(p.skinRangeCount(), 0u);
  EXPECT_EQ(p.bones(), nullptr);
  EXPECT_EQ(p.skinRecords(), nullptr);
  for (uint32_t m = 0; m < p.modelCount(); ++m) EXPECT_FALSE(p.skeletonOf(m, nullptr)) << m;
  for (uint32_t m = 0; m < p.meshCount(); ++m) EXPECT_EQ(p.skinOf(m), nullptr) << m;
}

TEST(ObjectPack, EveryFixtureOpensOrIsRefusedWithItsText) {
  const std::set<std::string> texts = {"cannot open package",
                                       "package too small",
                                       "bad package magic",
                                       "unsupported package version",
                                       "unexpected package kind",
                                       "bad section table",
                                       "section out of range",
                                       "object pack without header",
                                       "object pack index mismatch",
                                       "object pack belongs to another cook (stale stamp)",
                                       "object pack model count mismatch",
                                       "incomplete object pack",
                                       "model parts out of range",
                                       "part index out of range",
                                       "part lightmap out of range",
                                       "mesh data out of range",
                                       "material texture out of range",
                                       "material ext out of range",
                                       "texture data out of range",
                                       "object pack section too small"};
  std::set<std::string> seen;
  TempFolder dir;
  for (const auto& f : vantrel::test::worldPackageFixtures()) {
    SCOPED_TRACE(f.name);
    const std::string path = dir.at(f.name);
    {
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
    }
    const std::string expected = f.refusal.empty() ? "" : f.refusal + ": " + path;
    std::string error;
    if (f.kind == 3) {
      ObjectPack p;
      EXPECT_EQ(p.open(path, f.packIndex, f.stamp, &error), f.refusal.empty());
      EXPECT_EQ(error, expected);
      if (f.refusal.empty()) {
        EXPECT_EQ(p.skeletonCount() > 0, f.skinned);
        EXPECT_EQ(p.skinRangeCount() > 0, f.skinned);
      } else {
        EXPECT_FALSE(p.isOpen());
        EXPECT_EQ(p.models(), nullptr);
        EXPECT_EQ(p.package().sections(), nullptr);
      }
      // The owned-bytes entry runs the same checks and names the file it was given.
      ObjectPack fromBytes;
      std::string bytesError;
      EXPECT_EQ(fromBytes.openBytes(f.bytes, "n", f.packIndex, f.stamp, &bytesError), f.refusal.empty());
      EXPECT_EQ(bytesError, f.refusal.empty() ? "" : f.refusal + ": n");
    } else {
      MappedPackage p;
      EXPECT_EQ(p.open(path, PackageKind(f.kind), &error), f.refusal.empty());
      EXPECT_EQ(error, expected);
    }
    if (!f.refusal.empty()) seen.insert(f.refusal);
  }
  EXPECT_EQ(seen, texts);
}

TEST(ObjectPack, CorpusSeedsMatchTheFixtures) {
  const std::filesystem::path corpus =
      (std::filesystem::path(VANTREL_TEST_DATA) / "../../../fuzz/corpus/formats_world_package")
          .lexically_normal();
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) files += entry.is_regular_file();
  const auto fixtures = vantrel::test::worldPackageFixtures();
  EXPECT_EQ(files, fixtures.size()) << "regenerate with write_world_seeds " << corpus;
  for (const auto& f : fixtures) {
    std::ifstream in(corpus / f.name, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, f.bytes) << f.name << ": regenerate with write_world_seeds " << corpus;
  }
}

TEST(ObjectPack, RecordsReadBackAsWritten) {
  ObjectPackBuilder b = pack();
  // Move the second mesh's data to odd offsets: the cook does not align them.
  b.vertexData.insert(b.vertexData.begin() + b.meshes[1].vertexOffset, 0xCC);
  b.meshes[1].vertexOffset += 1;
  b.indexData.push_back(0);
  b.indexData.push_back(0);
  b.strings = {"pine", "cedar"};
  BuiltPackage built = b.build();
  // Shift the second mesh's indices by one byte inside IDXD.
  const size_t idx = built.sectionOffset("IDXD");
  const std::vector<uint8_t> tail(built.bytes.begin() + idx + 12, built.bytes.begin() + idx + 18);
  std::copy(tail.begin(), tail.end(), built.bytes.begin() + idx + 13);
  built.setU32(built.sectionOffset("MESH") + 40 + 8, 13);

  ObjectPack p;
  ASSERT_EQ(openError(built, &p), "");
  ASSERT_EQ(p.modelCount(), 2u);
  EXPECT_EQ(p.model(1).firstPart(), 1u);
  EXPECT_EQ(p.model(1).partCount(), 1u);
  ASSERT_EQ(p.partCount(), 2u);
  EXPECT_EQ(p.part(1).mesh(), 1u);
  EXPECT_EQ(p.part(1).material(), 1u);
  EXPECT_EQ(p.part(1).lightmap(), 1);
  EXPECT_EQ(p.part(0).lightmap(), -1);
  ASSERT_EQ(p.meshCount(), 2u);
  const auto quad = p.mesh(0);
  EXPECT_EQ(quad.vertexCount(), 4u);
  EXPECT_EQ(quad.indexCount(), 6u);
  EXPECT_EQ(quad.boundsMax(0), 3.0f);
  EXPECT_EQ(quad.boundsMin(2), 0.5f);
  const auto triangle = p.mesh(1);
  EXPECT_EQ(triangle.vertexOffset(), 4u * 28 + 1);
  EXPECT_EQ(triangle.indexOffset(), 13u);
  for (uint32_t v = 0; v < 3; ++v) {
    EXPECT_EQ(p.vertex(triangle, v).position(0), float(v));
    EXPECT_EQ(p.vertex(triangle, v).position(1), 1.0f);
    EXPECT_EQ(p.vertex(triangle, v).attributes()[15], uint8_t(v * 16 + 15));
    EXPECT_EQ(p.index(triangle, v), v);
  }
  EXPECT_EQ(p.index(quad, 5), 3);
  ASSERT_EQ(p.materialCount(), 2u);
  EXPECT_EQ(p.material(0).texture(), 0);
  EXPECT_EQ(p.material(1).texture(), -1);
  EXPECT_EQ(p.material(1).flags(), 1u);
  ASSERT_EQ(p.textureCount(), 2u);
  const auto streamed = p.texture(1);
  EXPECT_EQ(streamed.width(), 64);
  EXPECT_EQ(streamed.height(), 64);
  EXPECT_EQ(streamed.mipCount(), 7);
  EXPECT_EQ(streamed.format(), 1);
  EXPECT_EQ(streamed.storage(), 1);
  EXPECT_EQ(streamed.dataOffset(), 8u);
  EXPECT_EQ(streamed.dataSize(), 12u);
  EXPECT_EQ(p.textureData(streamed)[11], uint8_t(0xA0 + 11));
  EXPECT_EQ(p.string(5), "cedar");
  EXPECT_EQ(p.materialExtCount(), 0u);
  expectNoSkins(p);
}

TEST(ObjectPack, EdgeCasesOfTheChecks) {
  struct Case {
    const char* name;
    std::function<void(ObjectPackBuilder&)> change;
    const char* expected;
  } cases[] = {
      {"0 models in the header and in MODL",
       [](ObjectPackBuilder& b) {
         b.models.clear();
         b.forceWrite.insert("MODL");
       },
       "incomplete object pack"},
      {"part mesh and lightmap both out of range",
       [](ObjectPackBuilder& b) {
         b.parts[1].mesh = 9;
         b.parts[1].lightmap = 9;
       },
       "part index out of range"},
      {"no textures: lightmap -1 and material texture -1 pass",
       [](ObjectPackBuilder& b) {
         b.textures.clear();
         b.textureData.clear();
         b.parts[1].lightmap = -1;
         b.materials[0].texture = -1;
       },
       ""},
      {"material texture -5", [](ObjectPackBuilder& b) { b.materials[0].texture = -5; },
       "material texture out of range"},
      {"a MEXT record named by 1 + its index",
       [](ObjectPackBuilder& b) {
         b.materialExts = {std::vector<uint8_t>(16), std::vector<uint8_t>(16)};
         b.materials[1].extIndex = 2;
       },
       ""},
      {"TEXS without TXDT", [](ObjectPackBuilder& b) { b.omit.insert("TXDT"); }, "texture data out of range"},
      {"model parts wrap in 32 bits",
       [](ObjectPackBuilder& b) {
         b.models[1].firstPart = 0xFFFFFFFF;
         b.models[1].partCount = 2;
       },
       "model parts out of range"},
      {"mesh vertices wrap in 32 bits",
       [](ObjectPackBuilder& b) {
         b.meshes[1].vertexOffset = 0;
         b.meshes[1].vertexCount = 0x0924924A;  // 28 x count wraps to 24 in 32 bits
       },
       "mesh data out of range"},
      {"mesh indices wrap in 32 bits",
       [](ObjectPackBuilder& b) {
         b.meshes[1].indexOffset = 2;
         b.meshes[1].indexCount = 0x80000000;
       },
       "mesh data out of range"},
      {"texture data wraps in 32 bits",
       [](ObjectPackBuilder& b) {
         b.textures[0].dataOffset = 0xFFFFFFFF;
         b.textures[0].dataSize = 2;
       },
       "texture data out of range"},
      {"an index equal to the vertex count", [](ObjectPackBuilder& b) { b.indexData[6] = 3; },
       "mesh data out of range"},
      {"every index below the vertex count of its own mesh",
       [](ObjectPackBuilder& b) {
         b.indexData[6] = 2;
         b.indexData[7] = 2;
       },
       ""},
      {"a mesh of 70000 vertices takes any 16-bit index",
       [](ObjectPackBuilder& b) {
         b.vertexData.resize(70000 * 28);
         b.meshes[0].vertexCount = 70000;
         b.indexData[0] = 0xFFFF;
       },
       ""},
  };
  for (const Case& c : cases) {
    ObjectPackBuilder b = pack();
    c.change(b);
    const std::string error = openError(b.build());
    EXPECT_EQ(error, *c.expected ? std::string(c.expected) + ": o_2.vwop" : "") << c.name;
  }
  // Each table whose count needs more bytes than its section holds.
  for (const char* tag : {"MODL", "PART", "MESH", "MATS", "TEXS"}) {
    BuiltPackage built = pack().build();
    const size_t i = built.tableIndex(tag);
    built.setTableField(tag, TableField::Size, built.sections[i].size - 1);
    EXPECT_EQ(openError(built), "object pack section too small: o_2.vwop") << tag;
  }
}

TEST(ObjectPack, IndexValuesOverSharedRanges) {
  // Many meshes over one shared index range, so the index check answers ranges
  // from its table of maxima instead of scanning each mesh; compared with a scan.
  std::mt19937 random(38);
  ObjectPackBuilder b = pack();
  const uint32_t indexCount = 5000;
  b.indexData.clear();
  for (uint32_t k = 0; k < indexCount; ++k) b.indexData.push_back(uint16_t(random() % 900));
  b.vertexData.resize(0xFFFF * 28);
  b.meshes.clear();
  for (uint32_t m = 0; m < 3000; ++m) {
    const uint32_t first = uint32_t(random() % indexCount);
    const uint32_t count = uint32_t(random() % (indexCount - first)) + 1;
    ObjectPackBuilder::Mesh mesh;
    // Every seventh range starts at an odd byte, where each index is read across two stored ones.
    const bool odd = m % 7 == 0 && first + count < indexCount;
    mesh.indexOffset = 2 * first + (odd ? 1 : 0);
    mesh.indexCount = count;
    mesh.vertexCount = odd ? 0xFFFF : 1000;
    b.meshes.push_back(mesh);
  }
  ASSERT_EQ(openError(b.build()), "");
  std::vector<uint8_t> bytes(b.indexData.size() * 2);
  for (size_t k = 0; k < b.indexData.size(); ++k) {
    bytes[2 * k] = uint8_t(b.indexData[k]);
    bytes[2 * k + 1] = uint8_t(b.indexData[k] >> 8);
  }
  const auto largest = [&](const ObjectPackBuilder::Mesh& mesh) {
    uint16_t best = 0;
    for (uint32_t k = 0; k < mesh.indexCount; ++k) {
      best = std::max<uint16_t>(
          best, uint16_t(bytes[mesh.indexOffset + 2 * k] | bytes[mesh.indexOffset + 2 * k + 1] << 8));
    }
    return best;
  };
  BuiltPackage built = b.build();
  const size_t meshTable = built.sectionOffset("MESH");
  for (int trial = 0; trial < 12; ++trial) {
    const uint32_t m = uint32_t(random() % b.meshes.size());
    const uint16_t max = largest(b.meshes[m]);
    built.setU32(meshTable + 40 * m + 4, max + 1u);  // its vertex count
    EXPECT_EQ(openError(built), "") << trial;
    built.setU32(meshTable + 40 * m + 4, max);
    EXPECT_EQ(openError(built), "mesh data out of range: o_2.vwop") << trial;
    built.setU32(meshTable + 40 * m + 4, b.meshes[m].vertexCount);
  }
}

TEST(ObjectPack, SkeletonsAndSkins) {
  ObjectPackBuilder b = pack();
  for (int i = 0; i < 5; ++i) b.addModel(3 + i);
  b.addSkins();
  ObjectPack p;
  ASSERT_EQ(openError(b.build(), &p), "");
  ASSERT_EQ(p.skeletonCount(), 7u);
  for (uint32_t m = 0; m < 7; ++m) {
    SkeletonView view;
    ASSERT_TRUE(p.skeletonOf(m, &view)) << m;
    EXPECT_EQ(view.skeleton().model(), m);
    EXPECT_EQ(view.skeleton().boneCount(), m + 2);
    EXPECT_EQ(view.skeleton().durationMs(), 1000u);
    EXPECT_EQ(view.skeleton().anchor(1), 1.0f);
    EXPECT_EQ(view.keyTime(1), 500u);
    const ObjBone last = view.bone(m + 1);
    EXPECT_EQ(last.parent(), int32_t(m));
    EXPECT_EQ(last.restTranslation(1), float(m + 1));
    EXPECT_EQ(last.restRotation(3), 1.0f);
    EXPECT_EQ(last.inverseBind(2, 2), 1.0f);
    EXPECT_EQ(last.keyCount(), 2u);
    // Rotations of the two keys, then their translations.
    EXPECT_EQ(view.word(last.firstWord() + 3), 1.0f);
    EXPECT_EQ(view.word(last.firstWord() + 8 + 3 + 2), 1.0f);
  }
  EXPECT_FALSE(p.skeletonOf(7, nullptr));
  for (uint32_t m = 0; m < p.meshCount(); ++m) {
    const uint8_t* skin = p.skinOf(m);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin, p.skinRecords() + b.skinRanges[m].offset);
    EXPECT_EQ(skin[4], 255);
  }
  EXPECT_EQ(p.skinOf(p.meshCount()), nullptr);
  EXPECT_EQ(p.skinRecordCount(), b.skinData.size() / 8);
}

// One skeleton of `bones` chained bones for model 0.
void oneSkeleton(ObjectPackBuilder& b, uint32_t bones) {
  b.skeletons.resize(1);
  b.skeletons[0].firstBone = 0;
  b.skeletons[0].boneCount = bones;
  b.bones.resize(bones);
  for (uint32_t i = 0; i < bones; ++i) {
    b.bones[i].parent = int32_t(i) - 1;
    b.bones[i].keyCount = 0;
  }
}

TEST(ObjectPack, BrokenSkinDataDropsOnlyTheSkins) {
  struct Case {
    const char* name;
    std::function<void(ObjectPackBuilder&)> change;
    bool kept;
  } cases[] = {
      {"as built", [](ObjectPackBuilder&) {}, true},
      {"bone parent equal to its position", [](ObjectPackBuilder& b) { b.bones[3].parent = 1; }, false},
      {"bone parent below -1", [](ObjectPackBuilder& b) { b.bones[2].parent = -2; }, false},
      {"bone parent of a later bone", [](ObjectPackBuilder& b) { b.bones[0].parent = 1; }, false},
      {"64 bones", [](ObjectPackBuilder& b) { oneSkeleton(b, 64); }, true},
      {"65 bones", [](ObjectPackBuilder& b) { oneSkeleton(b, 65); }, false},
      {"0 bones", [](ObjectPackBuilder& b) { b.skeletons[1].boneCount = 0; }, false},
      {"skeletons in descending model order",
       [](ObjectPackBuilder& b) { std::swap(b.skeletons[0], b.skeletons[1]); }, false},
      {"skeleton of a model past MODL", [](ObjectPackBuilder& b) { b.skeletons[1].model = 2; }, false},
      {"bones past SBON", [](ObjectPackBuilder& b) { b.skeletons[1].firstBone = 3; }, false},
      {"keys past SKCT", [](ObjectPackBuilder& b) { b.skeletons[1].firstKey = 3; }, false},
      {"bone with more keys than its skeleton", [](ObjectPackBuilder& b) { b.bones[0].keyCount = 3; }, false},
      {"bone keys past SKCD", [](ObjectPackBuilder& b) { b.bones[4].firstWord += 1; }, false},
      {"bone key words wrap in 32 bits", [](ObjectPackBuilder& b) { b.bones[4].firstWord = 0xFFFFFFF8; },
       false},
      {"SBON missing", [](ObjectPackBuilder& b) { b.omit.insert("SBON"); }, false},
      {"SKCD missing", [](ObjectPackBuilder& b) { b.omit.insert("SKCD"); }, false},
      {"SKNV missing", [](ObjectPackBuilder& b) { b.omit.insert("SKNV"); }, false},
      {"skin ranges out of mesh order", [](ObjectPackBuilder& b) { b.skinRanges[1].mesh = 0; }, false},
      {"skin range of a mesh past MESH", [](ObjectPackBuilder& b) { b.skinRanges[1].mesh = 2; }, false},
      {"skin range one record short", [](ObjectPackBuilder& b) { b.skinData.resize(b.skinData.size() - 1); },
       false},
      {"skin records for a mesh without skeleton data",
       [](ObjectPackBuilder& b) {
         b.skeletons.clear();
         b.bones.clear();
         b.keyTimes.clear();
         b.keyWords.clear();
       },
       true},
  };
  for (const Case& c : cases) {
    ObjectPackBuilder b = pack();
    b.addSkins();
    c.change(b);
    ObjectPack p;
    ASSERT_EQ(openError(b.build(), &p), "") << c.name;
    if (c.kept) {
      EXPECT_GT(p.skinRangeCount(), 0u) << c.name;
      EXPECT_EQ(p.skinOf(1), p.skinRecords() + b.skinRanges[1].offset) << c.name;
      if (!b.skeletons.empty()) EXPECT_TRUE(p.skeletonOf(0, nullptr)) << c.name;
    } else {
      SCOPED_TRACE(c.name);
      expectNoSkins(p);
      EXPECT_EQ(p.modelCount(), 2u);  // the rest of the pack is unchanged
    }
  }
  // Skin sections smaller than their counts need.
  for (const char* tag : {"SKEL", "SBON", "SKCT", "SKMS"}) {
    ObjectPackBuilder b = pack();
    b.addSkins();
    BuiltPackage built = b.build();
    built.setTableField(tag, TableField::Size, built.sections[built.tableIndex(tag)].size - 1);
    ObjectPack p;
    ASSERT_EQ(openError(built, &p), "") << tag;
    SCOPED_TRACE(tag);
    expectNoSkins(p);
  }
}

}  // namespace
