#include "assets/formats/body_split.h"

#include <gtest/gtest.h>

namespace vantrel::legacy {
namespace {

using Point = std::array<float, 3>;

// A mesh of separate triangles, each given by its three corners.
LegacyMesh triangles(const std::vector<std::array<Point, 3>>& corners, std::string name = "mesh") {
  LegacyMesh mesh;
  mesh.name = std::move(name);
  for (const auto& tri : corners)
    for (const Point& p : tri) {
      mesh.positions.insert(mesh.positions.end(), p.begin(), p.end());
      mesh.indices.push_back(uint16_t(mesh.vertexCount++));
    }
  return mesh;
}

// Every vertex skinned fully to one bone.
void skinAll(LegacyMesh& mesh, std::vector<std::string> bones, uint8_t bone, float weight = 1) {
  mesh.boneNames = std::move(bones);
  LegacyMeshSkin skin;
  for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
    skin.boneIndices.insert(skin.boneIndices.end(), {bone, 0});
    skin.weights.insert(skin.weights.end(), {weight, 0});
  }
  mesh.skin = skin;
}

TEST(BodySplit, BoneNamesNormaliseAndMapToParts) {
  struct Case {
    const char* name;
    const char* normalised;
    BodyPart part;
  };
  const Case cases[] = {
      {"Bip01_L_UpperArm", "bip01 l upperarm", BodyPart::shoulders},
      {"Bip01--R__Hand", "bip01 r hand", BodyPart::hands},
      {"L_UpperArm_twist", "l upperarm twist", BodyPart::shoulders},
      {"Bip01 Spine1", "bip01 spine1", BodyPart::chest},
      {"Bip01 Spine Base", "bip01 spine base", BodyPart::legs},
      {"Ponytail01", "ponytail01", BodyPart::head},
      {"Bip01 R Toe0", "bip01 r toe0", BodyPart::feet},
      {"Bip01 Head Nub", "bip01 head nub", BodyPart::head},
      {"Bip01 L Forearm", "bip01 l forearm", BodyPart::hands},
      {"Bip01 Upper-Arm", "bip01 upper arm", BodyPart::shoulders},
      {"Bip01  L Calf", "bip01  l calf", BodyPart::feet},  // spaces stay as they are
      {"Bip01 Neck", "bip01 neck", BodyPart::head},
      {"Bip01 R Thigh", "bip01 r thigh", BodyPart::legs},
      {"Bip01 Pelvis_-_", "bip01 pelvis ", BodyPart::legs},
      {"Bip01 R Clavicle", "bip01 r clavicle", BodyPart::shoulders},
      {"Breast\xC3\x84", "breast\xC3\x84", BodyPart::chest},  // bytes beyond ASCII untouched
      {"Weapon", "weapon", BodyPart::chest},
      {"", "", BodyPart::chest},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalizeBoneName(c.name), c.normalised);
    EXPECT_EQ(boneBodyPart(c.name), c.part) << c.name;
  }
}

TEST(BodySplit, VertexWeightsSumByPartAndDefaultToChest) {
  LegacyMesh mesh = triangles({{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
  std::vector<BodyPartWeights> w = vertexBodyPartWeights(mesh);
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0], (BodyPartWeights{0, 0, 1, 0, 0, 0}));  // no skin
  mesh.boneNames = {"Bip01 Head", "Bip01 L Hand"};
  mesh.skin = LegacyMeshSkin{{0, 1, 1, 1, 7, 0}, {0.25f, 0.75f, 0.5f, 0.5f, 1, 0}};
  w = vertexBodyPartWeights(mesh);
  EXPECT_EQ(w[0], (BodyPartWeights{0.25, 0, 0, 0.75, 0, 0}));
  EXPECT_EQ(w[1], (BodyPartWeights{0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(w[2], (BodyPartWeights{0, 0, 1, 0, 0, 0}));  // bone 7 does not exist
}

TEST(BodySplit, GroupBoundsRulesComeBeforeTheVote) {
  struct Case {
    const char* what;
    std::array<Point, 3> corners;
    BodyPart part;
  };
  // Skinned to a hand bone, so every group that reaches the vote is hands.
  const Case cases[] = {
      {"max y 4.75", {{{0, 0, 0}, {1, 4.75f, 0}, {0, 1, 0}}}, BodyPart::feet},
      {"low and short", {{{0, 5, 0}, {1, 13.5f, 0}, {0, 6, 0}}}, BodyPart::legs},
      {"low but tall", {{{0, 5, 0}, {1, 13.6f, 0}, {0, 5, 0}}}, BodyPart::hands},
      {"shoulder band 2 wide", {{{0, 14.75f, 0}, {2, 15.25f, 0}, {1, 15, 0}}}, BodyPart::shoulders},
      {"shoulder band 2.5 wide", {{{0, 14.75f, 0}, {2.5f, 15.25f, 0}, {1, 15, 0}}}, BodyPart::hands},
      {"stored 14.65 lies below 14.65", {{{0, 14.65f, 0}, {2, 15.25f, 0}, {1, 15, 0}}}, BodyPart::hands},
  };
  for (const Case& c : cases) {
    LegacyMesh mesh = triangles({c.corners});
    skinAll(mesh, {"Bip01 R Hand"}, 0);
    EXPECT_EQ(componentBodyPart(mesh, {0}, vertexBodyPartWeights(mesh)), c.part) << c.what;
  }
}

TEST(BodySplit, VoteKeepsTiesWithTheEarlierPartAndNeverGivesHead) {
  struct Case {
    BodyPartWeights sums;
    BodyPart part;
  };
  const Case cases[] = {
      {{5, 5, 0, 0, 0, 0}, BodyPart::chest},   {{0, 2, 2, 0, 0, 0}, BodyPart::shoulders},
      {{0, 0, 0, 0, 3, 3}, BodyPart::legs},    {{9, 0, 0, 0, 0, 0}, BodyPart::chest},
      {{0, 0, 0, 0.5, 0, 0}, BodyPart::hands}, {{1, 0, 0, 0, 0, 1.5}, BodyPart::feet},
      {{0, 0, 0, 0, 0, 0}, BodyPart::chest},
  };
  // One vertex carries the whole sum; the group lies where no bounds rule applies.
  LegacyMesh mesh = triangles({{{{-5, 10, 0}, {5, 20, 0}, {0, 15, 0}}}});
  for (const Case& c : cases) {
    std::vector<BodyPartWeights> weights(3, BodyPartWeights{});
    weights[1] = c.sums;
    EXPECT_EQ(componentBodyPart(mesh, {0}, weights), c.part);
  }
}

TEST(BodySplit, FaceGroupsShareVertexIndicesAndGrowFromTheLowestFace) {
  LegacyMesh mesh;
  mesh.vertexCount = 8;
  mesh.positions.assign(24, 0);
  // Faces 0 and 3 share vertex 2, face 3 and 4 share vertex 5; faces 1 and 2
  // share vertex 6. Same positions do not join groups.
  mesh.indices = {0, 1, 2, /*1*/ 6, 7, 3, /*2*/ 6, 6, 6, /*3*/ 2, 4, 5, /*4*/ 5, 5, 5};
  auto groups = meshFaceComponents(mesh);
  ASSERT_EQ(groups.size(), 2u);
  std::vector<uint32_t> first = groups[0];
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<uint32_t>{0, 3, 4}));
  EXPECT_EQ(groups[0][0], 0u);
  EXPECT_EQ(groups[1], (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(componentVertices(mesh, {3, 0}), (std::vector<uint32_t>{2, 4, 5, 0, 1}));
}

TEST(BodySplit, ComponentsCarryBoundsAndCentreCrossing) {
  LegacyMesh mesh =
      triangles({{{{-1, 16, 0}, {1, 17, 2}, {0, 18, -1}}}, {{{0.1f, 16, 0}, {1, 17, 0}, {0.5f, 16, 0}}}});
  skinAll(mesh, {"Bip01 L UpperArm"}, 0);
  auto components = buildMeshComponents(mesh);
  ASSERT_EQ(components.size(), 2u);
  EXPECT_EQ(components[0].part, BodyPart::shoulders);
  EXPECT_TRUE(components[0].crossesCentre);
  EXPECT_EQ(components[0].minZ, -1);
  EXPECT_EQ(components[0].maxY, 18);
  EXPECT_FALSE(components[1].crossesCentre);
  // Only the crossing shoulder group counts when one crosses.
  EXPECT_EQ(shoulderFaces(mesh), (std::vector<uint16_t>{0, 1, 2}));
}

TEST(BodySplit, UpperArmCorners) {
  struct Case {
    const char* what;
    std::array<Point, 3> corners;
    const char* bone;
    char list;
    double limitZ = 0.2;
  };
  const Case cases[] = {
      {"shoulder, near, corners 2.5 3 3", {{{2.5f, 16, 0}, {3, 17, 0}, {3, 16, 0}}}, "Bip01 L UpperArm", 'C'},
      {"shoulder, near, corners 4 -4 4", {{{4, 16, 0}, {-4, 17, 0}, {4, 16, 0}}}, "Bip01 L UpperArm", 'B'},
      {"shoulder, near, corners 1 -1 2", {{{1, 16, 0}, {-1, 17, 0}, {2, 16, 0}}}, "Bip01 L UpperArm", 'A'},
      {"shoulder, far, corners 4 -4 4", {{{4, 16, 1}, {-4, 17, 1}, {4, 16, 1}}}, "Bip01 L UpperArm", 'B'},
      {"shoulder, far, corners 1 -1 2", {{{1, 16, 1}, {-1, 17, 1}, {2, 16, 1}}}, "Bip01 L UpperArm", 'C'},
      {"other, mean z at the limit",
       {{{9, 16, 0.5f}, {9, 17, 0.25f}, {9, 16, 0.75f}}},
       "Bip01 L Hand",
       'A',
       0.5},
      {"other, mean z above", {{{9, 16, 0.5f}, {9, 17, 0.25f}, {9, 16, 0.75f}}}, "Bip01 L Hand", 'C', 0.49},
  };
  for (const Case& c : cases) {
    LegacyMesh mesh = triangles({c.corners}, "man_arm_upper");
    skinAll(mesh, {c.bone}, 0);
    const UpperArmSplit split = splitUpperArm(mesh, ArmSplitParams{2.1, c.limitZ, 3.8});
    const std::vector<uint16_t> all = {0, 1, 2};
    EXPECT_EQ(split.a, c.list == 'A' ? all : std::vector<uint16_t>{}) << c.what;
    EXPECT_EQ(split.b, c.list == 'B' ? all : std::vector<uint16_t>{}) << c.what;
    EXPECT_EQ(split.c, c.list == 'C' ? all : std::vector<uint16_t>{}) << c.what;
  }
}

TEST(BodySplit, UpperTorsoLimitDependsOnTheMeshName) {
  struct Case {
    const char* name;
    float meanY;
    bool neck;
  };
  const Case cases[] = {
      {"woman_torso_upper", 13.5f, true}, {"man_torso_upper", 13.5f, false},
      {"WOMAN_Torso_Upper", 13.5f, true}, {"man_torso_upper", 14, true},
      {"woman_torso_upper", 14, true},    {"man_torso_upper", 13.8f, true},
  };
  for (const Case& c : cases) {
    LegacyMesh mesh = triangles(
        {{{{0, c.meanY, 0}, {1, c.meanY, 0}, {0, c.meanY, 1}}}, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}}, c.name);
    const UpperTorsoSplit split = splitUpperTorso(mesh);
    EXPECT_EQ(split.neck.size(), c.neck ? 3u : 0u) << c.name << " " << c.meanY;
    EXPECT_EQ(split.torso.size(), c.neck ? 3u : 6u) << c.name << " " << c.meanY;
    EXPECT_EQ(split.torso.back(), 5u);
  }
}

TEST(BodySplit, CalfSplitByFootAndToeBones) {
  struct Case {
    const char* what;
    std::vector<std::string> bones;
    uint8_t bone;
    float weight;
    bool foot;
  };
  const Case cases[] = {
      {"foot bone", {"Bip01 L Calf", "Bip01 L Foot"}, 1, 0.5f, true},
      {"toe bone", {"Bip01 L Calf", "Bip01_L_Toe0"}, 1, 0.5f, true},
      {"weight 0.0001 stays", {"Bip01 L Calf", "Bip01 L Foot"}, 1, 0.0001f, false},
      {"weight 0.00011", {"Bip01 L Calf", "Bip01 L Foot"}, 1, 0.00011f, true},
      {"calf bone", {"Bip01 L Calf", "Bip01 L Foot"}, 0, 1, false},
      {"bone index past the names", {"Bip01 L Calf"}, 1, 1, false},
  };
  for (const Case& c : cases) {
    LegacyMesh mesh = triangles({{{{0, 1, 0}, {1, 1, 0}, {0, 2, 0}}}, {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}}});
    skinAll(mesh, c.bones, 0);
    mesh.skin->boneIndices[2 * 4 + 1] = c.bone;  // second link of vertex 4, in the second face
    mesh.skin->weights[2 * 4 + 1] = c.weight;
    const CalfSplit split = splitCalf(mesh);
    EXPECT_EQ(split.foot, c.foot ? (std::vector<uint16_t>{3, 4, 5}) : std::vector<uint16_t>{}) << c.what;
    EXPECT_EQ(split.calf.size(), c.foot ? 3u : 6u) << c.what;
  }
  LegacyMesh unskinned = triangles({{{{0, 1, 0}, {1, 1, 0}, {0, 2, 0}}}});
  EXPECT_EQ(splitCalf(unskinned).calf, unskinned.indices);
}

TEST(BodySplit, InconsistentRecordsYieldEmptyResults) {
  std::vector<LegacyMesh> broken;
  LegacyMesh base = triangles({{{{0, 16, 0}, {1, 16, 0}, {0, 17, 0}}}}, "woman_calf");
  skinAll(base, {"Bip01 L Foot"}, 0);
  LegacyMesh past = base;
  past.indices[2] = 3;
  LegacyMesh shortPositions = base;
  shortPositions.positions.pop_back();
  LegacyMesh shortSkin = base;
  shortSkin.skin->weights.pop_back();
  LegacyMesh strayIndex = base;
  strayIndex.indices.push_back(0);
  for (const LegacyMesh& mesh : {past, shortPositions, shortSkin, strayIndex}) {
    EXPECT_TRUE(vertexBodyPartWeights(mesh).empty());
    EXPECT_TRUE(meshFaceComponents(mesh).empty());
    EXPECT_TRUE(componentVertices(mesh, {0}).empty());
    EXPECT_EQ(componentBodyPart(mesh, {0}, std::vector<BodyPartWeights>(3)), BodyPart::chest);
    EXPECT_TRUE(buildMeshComponents(mesh).empty());
    EXPECT_TRUE(shoulderFaces(mesh).empty());
    const UpperArmSplit arm = splitUpperArm(mesh, {});
    EXPECT_TRUE(arm.a.empty() && arm.b.empty() && arm.c.empty());
    const UpperTorsoSplit torso = splitUpperTorso(mesh);
    EXPECT_TRUE(torso.neck.empty() && torso.torso.empty());
    const CalfSplit calf = splitCalf(mesh);
    EXPECT_TRUE(calf.calf.empty() && calf.foot.empty());
  }
  // A face number past the faces is refused on its own.
  EXPECT_TRUE(componentVertices(base, {1}).empty());
  EXPECT_EQ(componentVertices(base, {0}).size(), 3u);
}

}  // namespace
}  // namespace vantrel::legacy
