#include <gtest/gtest.h>

#include "assets/formats/legacy_animation.h"
#include "assets/formats/legacy_material.h"
#include "assets/formats/legacy_skeleton.h"
#include "tests/support/legacy_rig_writer.h"

namespace vantrel::legacy {
namespace {

using namespace vantrel::test;

TEST(LegacySkeleton, ReadsBonesInOrder) {
  BskBone root;
  root.kind = 1;
  root.name = "Bip01";
  root.children = {"Bip01 Pelvis", "Bip01 Spine"};
  root.translation = {0, 10, 0};
  BskBone pelvis;
  pelvis.name = "Bip01 Pelvis";
  pelvis.parent = "Bip01";
  pelvis.rotation = {0, 0.5f, 0, 0.75f};
  pelvis.rotation3 = {1, 2, 3, 4};
  pelvis.translation2 = {5, 6, 7};
  std::string error;
  auto bones = readLegacySkeleton(writeLegacySkeleton({root, pelvis}).view(), &error);
  ASSERT_TRUE(bones) << error;
  ASSERT_EQ(bones->size(), 2u);
  EXPECT_EQ((*bones)[0].kind, 1);
  EXPECT_EQ((*bones)[0].childNames, (std::vector<std::string>{"Bip01 Pelvis", "Bip01 Spine"}));
  EXPECT_EQ((*bones)[0].translation, (Vec3{0, 10, 0}));
  EXPECT_EQ((*bones)[1].parentName, "Bip01");
  EXPECT_EQ((*bones)[1].rotation, (Vec4{0, 0.5f, 0, 0.75f}));
  EXPECT_EQ((*bones)[1].translation2, (Vec3{5, 6, 7}));
  EXPECT_EQ((*bones)[1].rotation3, (Vec4{1, 2, 3, 4}));
}

TEST(LegacySkeleton, SmallestBoneIs97Bytes) {
  LegacyBytes file = writeLegacySkeleton({BskBone{}});
  EXPECT_EQ(file.size() - file.at("bone0"), kMinBoneBytes);
  std::string error;
  EXPECT_TRUE(readLegacySkeleton(file.view(), &error)) << error;
  EXPECT_FALSE(readLegacySkeleton(file.cut(file.size() - 1), &error));
  EXPECT_EQ(error, "BSK bad count");
}

TEST(LegacyAnimation, ReadsTimesAndTracks) {
  BanClip clip;
  clip.name = "run";
  clip.durationMs = 1333;
  clip.spareValue = 9;
  clip.times = {0, 33, 66};
  clip.tracks = {{"Bip01", {{0, 0, 0, 1, 1, 2, 3}, {0, 0, 1, 0, 4, 5, 6}}}, {"Bip01 Head", {}}};
  std::string error;
  auto read = readLegacyAnimation(writeLegacyAnimation(clip).view(), &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->name, "run");
  EXPECT_EQ(read->durationMs, 1333u);
  EXPECT_EQ(read->spareValue, 9u);
  EXPECT_TRUE(read->flag);
  EXPECT_EQ(read->times, (std::vector<uint32_t>{0, 33, 66}));
  ASSERT_EQ(read->tracks.size(), 2u);
  EXPECT_EQ(read->tracks[0].keyCount, 2u);  // fewer keys than times is read whole
  EXPECT_EQ(read->tracks[0].rotations, (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 0}));
  EXPECT_EQ(read->tracks[0].translations, (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(read->tracks[1].boneName, "Bip01 Head");
  EXPECT_TRUE(read->tracks[1].rotations.empty());
}

TEST(LegacyAnimation, FlagIsTrueOnlyForOne) {
  for (uint32_t word : {0u, 1u, 2u, 0x100u}) {
    BanClip clip;
    clip.flagWord = word;
    std::string error;
    auto read = readLegacyAnimation(writeLegacyAnimation(clip).view(), &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->flag, word == 1) << word;
  }
}

TEST(LegacyMaterials, ReadsTheExtraTextureOnlyWithBit13) {
  BmtMaterial plain;
  plain.name = "body";
  plain.colors = {{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}}};
  plain.scalar0 = 2;
  plain.flags = 0x209;
  plain.texture = "body.ddj";
  plain.scalar1 = 3;
  plain.fullPath = 7;
  plain.extraTexture = "never written";
  BmtMaterial extra;
  extra.name = "hair";
  extra.flags = 0x2000;
  extra.extraTexture = "hair_alpha.ddj";
  BmtMaterial last;
  last.name = "last";
  std::string error;
  auto read = readLegacyMaterials(writeLegacyMaterials({plain, extra, last}).view(), &error);
  ASSERT_TRUE(read) << error;
  ASSERT_EQ(read->size(), 3u);
  const LegacyMaterial& body = (*read)[0];
  EXPECT_EQ(body.name, "body");
  EXPECT_EQ(body.colors[3], (Vec4{1, 1, 1, 0.5f}));
  EXPECT_EQ(body.scalar0, 2.0f);
  EXPECT_EQ(body.flags, 0x209u);
  EXPECT_EQ(body.textureName, "body.ddj");
  EXPECT_EQ(body.scalar1, 3.0f);
  EXPECT_TRUE(body.textureIsFullPath);
  EXPECT_EQ(body.extraTextureName, "");
  EXPECT_EQ((*read)[1].extraTextureName, "hair_alpha.ddj");
  EXPECT_FALSE((*read)[1].textureIsFullPath);
  EXPECT_EQ((*read)[2].name, "last");
}

TEST(LegacyRig, EmptyListsAreValid) {
  std::string error;
  auto bones = readLegacySkeleton(writeLegacySkeleton({}).view(), &error);
  ASSERT_TRUE(bones);
  EXPECT_TRUE(bones->empty());
  auto clip = readLegacyAnimation(writeLegacyAnimation(BanClip{}).view(), &error);
  ASSERT_TRUE(clip);
  EXPECT_TRUE(clip->times.empty());
  EXPECT_TRUE(clip->tracks.empty());
  auto materials = readLegacyMaterials(writeLegacyMaterials({}).view(), &error);
  ASSERT_TRUE(materials);
  EXPECT_TRUE(materials->empty());
}

TEST(LegacyRig, SignaturesAreChecked) {
  std::string error;
  EXPECT_FALSE(readLegacySkeleton(writeLegacyMaterials({}).view(), &error));
  EXPECT_EQ(error, R"(Unexpected signature: "QKZVBMT 0102" (expected "QKZVBSK"))");
  EXPECT_FALSE(readLegacyMaterials(writeLegacySkeleton({}).view(), &error));
  EXPECT_EQ(error, R"(Unexpected signature: "QKZVBSK 0102" (expected "QKZVBMT"))");
  BanClip clip;
  clip.signature = "QKZVBA";
  EXPECT_FALSE(readLegacyAnimation(writeLegacyAnimation(clip).view(), &error));
  EXPECT_EQ(error, R"(Unexpected signature: "QKZVBA" (expected "QKZVBAN"))");
}

}  // namespace
}  // namespace vantrel::legacy
