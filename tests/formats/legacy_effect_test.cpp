#include "assets/formats/legacy_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/legacy_effect_writer.h"

namespace vantrel::legacy {
namespace {

using namespace vantrel::test;

LegacyEffect readFile(const EfpFile& file, std::string* error = nullptr) {
  return readLegacyEffect(writeLegacyEffect(file).view(), error);
}

template <EffectValueKind K>
const auto& as(const EffectValue& value) {
  return std::get<valueIndex(K)>(value);
}

TEST(LegacyEffect, ReadsARichNodeTree) {
  EfpFile file;
  file.scale = 1.5f;
  file.root = efpRichNode();
  std::string error;
  LegacyEffect e = readFile(file, &error);
  ASSERT_TRUE(e.ok) << error;
  EXPECT_EQ(e.version, "0012");
  EXPECT_EQ(e.scale, 1.5f);
  EXPECT_EQ(e.trailingBytes, 0u);
  const EffectNode& n = e.root;
  EXPECT_EQ(n.leadWord, 0x0A0B0C0Du);
  EXPECT_EQ(n.name, "spark_emitter");

  ASSERT_EQ(n.controllers.size(), 10u);
  EXPECT_EQ(n.controllers[0].payload.index(), 0u);
  const auto& emit = std::get<StaticEmitRecord>(n.controllers[2].payload);
  EXPECT_EQ(emit.emit4, 40u);
  EXPECT_EQ(emit.emitValue, 2.5f);
  EXPECT_EQ(std::get<LinkLevels>(n.controllers[3].payload), (LinkLevels{-1, 0, 1, 2}));
  EXPECT_EQ(std::get<StringList>(n.controllers[4].payload), (StringList{"ani\\a.ban", "ani\\b.ban"}));
  EXPECT_EQ(std::get<std::string>(n.controllers[5].payload), "ViewBillboard");
  const auto& shape = std::get<ShapeController>(n.controllers[6].payload);
  EXPECT_EQ(shape.renderKind, "RenderMesh");
  EXPECT_TRUE(shape.shape.single);
  EXPECT_EQ(shape.shape.entries[0].values, (std::vector<std::string>{"a.bms"}));
  const auto& scale = std::get<ScaleGraph>(n.controllers[7].payload);
  EXPECT_EQ(scale.curve1.keys.size(), 2u);
  EXPECT_EQ(scale.curve1.keys[1].value, 2.0f);
  EXPECT_TRUE(scale.curve2.keys.empty());
  EXPECT_EQ(scale.curve3.head0, 1.0f);
  EXPECT_EQ(scale.value2, 1.25f);
  const auto& diffuse = std::get<DiffuseGraph>(n.controllers[8].payload);
  EXPECT_EQ(diffuse.alpha.keys[0].value, 255);
  EXPECT_EQ(diffuse.color.keys[0].value, 0xFF00FF00u);
  const auto& program = std::get<std::vector<EffectCommand>>(n.controllers[9].payload);
  ASSERT_EQ(program.size(), 1u);  // the empty slot adds nothing
  EXPECT_EQ(program[0].name, "Attraction");

  EXPECT_EQ(n.globals.lifeFrames, 30);
  ASSERT_EQ(n.globals.params.size(), 3u);
  EXPECT_EQ(as<EffectValueKind::Vec3Curve>(n.globals.params[0].value).keys[1].vector, (Vec3{2, 2, 2}));
  EXPECT_EQ(kindOf(n.globals.params[1].value), EffectValueKind::ColorCurve);
  EXPECT_EQ(as<EffectValueKind::StringList>(n.globals.params[2].value), (StringList{"ani\\c.ban"}));

  ASSERT_EQ(n.commandList1.size(), 1u);
  ASSERT_EQ(n.emitCommands.size(), 1u);
  EXPECT_EQ(n.emitCommands[0].name, "StaticEmit");
  EXPECT_TRUE(n.commandList3.empty());
  ASSERT_TRUE(n.commandSlot1);
  EXPECT_EQ(n.commandSlot1->name, "SetPosition");
  EXPECT_EQ(n.commandSlot1->timeFlags, 1);
  EXPECT_EQ(n.commandSlot1->startTime, 0.25f);
  EXPECT_EQ(n.commandSlot1->interval, 0.5f);
  EXPECT_EQ(n.commandSlot1->endTime, 1.0f);
  EXPECT_EQ(n.commandList4[0].name, "SetGraphRandomScale");
  EXPECT_EQ((std::array<int, 8>{n.byte1, n.byte2, int(n.word1), int(n.word2), int(n.word3), n.byte3,
                                int(n.word4), n.byte4}),
            (std::array<int, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_TRUE(n.viewCommand);
  EXPECT_EQ(n.viewCommand->name, "ViewYBillboard");
  EXPECT_EQ(n.shape.kind, 3u);  // stored as 2
  EXPECT_FALSE(n.shape.single);
  EXPECT_EQ(n.shape.words[7], 2u);
  ASSERT_EQ(n.shape.entries.size(), 2u);
  EXPECT_EQ(n.shape.entries[0].values[1], "fx\\glow.ddj");
  EXPECT_TRUE(n.shape.entries[1].values.empty());
  ASSERT_TRUE(n.renderCommand);
  EXPECT_EQ(n.renderCommand->name, "RenderPlate");
  EXPECT_EQ(n.commandList5[0].name, "SetConePos");
  ASSERT_EQ(n.children.size(), 2u);
  EXPECT_EQ(n.children[1].name, "child_b");
  EXPECT_EQ(n.children[1].children.size(), 1u);
}

TEST(LegacyEffect, CommandValuesOfEveryTypeCode) {
  EfpFile file;
  file.root = efpRichNode();
  std::string error;
  LegacyEffect e = readFile(file, &error);
  ASSERT_TRUE(e.ok) << error;
  const std::vector<EffectCommand>& setup = e.root.setupCommands;
  ASSERT_EQ(setup.size(), 14u);
  const EffectValueKind kinds[14] = {
      EffectValueKind::None,       EffectValueKind::Float,      EffectValueKind::Vec3,
      EffectValueKind::Matrix,     EffectValueKind::StaticEmit, EffectValueKind::AxisMatrix,
      EffectValueKind::Vec3Matrix, EffectValueKind::Float3Vec3, EffectValueKind::Vec3List,
      EffectValueKind::UInt,       EffectValueKind::UIntList,   EffectValueKind::MatrixTrack,
      EffectValueKind::Vec3Track,  EffectValueKind::SlideFrames};
  for (int code = 0; code < 14; ++code) {
    EXPECT_EQ(setup[code].name, efpCommandOfType(code));
    EXPECT_EQ(kindOf(setup[code].value), kinds[code]) << setup[code].name;
  }
  EXPECT_EQ(as<EffectValueKind::Float>(setup[1].value), 1.5f);
  EXPECT_EQ(as<EffectValueKind::Matrix>(setup[3].value)[15], 16.0f);
  const AxisMatrix& axis = as<EffectValueKind::AxisMatrix>(setup[5].value);
  EXPECT_EQ(axis.axisAngle, (Vec4{0, 0, 2, 90}));
  EXPECT_NEAR(axis.matrix[1], 1.0f, 1e-6);  // the stored identity became the rotation
  EXPECT_EQ(as<EffectValueKind::Vec3Matrix>(setup[6].value).matrix[0], 1.0f);
  EXPECT_EQ(as<EffectValueKind::Float3Vec3>(setup[7].value).vector, (Vec3{4, 5, 6}));
  EXPECT_EQ(as<EffectValueKind::Vec3List>(setup[8].value).size(), 2u);
  EXPECT_EQ(as<EffectValueKind::UInt>(setup[9].value), 77u);
  EXPECT_EQ(as<EffectValueKind::UIntList>(setup[10].value), (UIntList{10, 20, 30}));
  EXPECT_EQ(as<EffectValueKind::MatrixTrack>(setup[11].value).matrices.size(), 1u);
  EXPECT_EQ(as<EffectValueKind::Vec3Track>(setup[12].value).vectors[0], (Vec3{7, 8, 9}));
  EXPECT_EQ(as<EffectValueKind::SlideFrames>(setup[13].value).frames[1], (Vec4{0.5f, 0.625f, 0.75f, 0.875f}));
}

TEST(LegacyEffect, VersionRules) {
  struct Case {
    std::string signature;
    std::string version;
    float scale;
  };
  const Case cases[] = {
      {"QKZVEFF 0012", "0012", 2}, {"QKZVEFF 0013", "0013", 2}, {"QKZVEFF 0011", "0011", 1},
      {"QKZVEFF0012", "012", 1},  // no blank: the version starts one character late
      {"QKZVEFF \t12 ", "12", 1},
  };
  for (const Case& c : cases) {
    EfpFile file;
    file.signature = c.signature;
    file.root.name = "root";
    std::string error;
    LegacyEffect e = readFile(file, &error);
    ASSERT_TRUE(e.ok) << c.signature << ": " << error;
    EXPECT_EQ(e.version, c.version);
    EXPECT_EQ(e.scale, c.scale) << c.signature;
    EXPECT_EQ(e.root.name, "root") << c.signature;
  }
}

TEST(LegacyEffect, TruncatedHeaders) {
  std::string error;
  EfpFile file;
  LegacyBytes v12 = writeLegacyEffect(file);
  EXPECT_FALSE(readLegacyEffect(v12.cut(15), &error).ok);
  EXPECT_EQ(error, "EFF truncated");
  file.signature = "QKZVEFF 0013";
  LegacyBytes v13 = writeLegacyEffect(file);
  EXPECT_FALSE(readLegacyEffect(v13.cut(16 + 11), &error).ok);
  EXPECT_EQ(error, "EFF truncated");
  EXPECT_FALSE(readLegacyEffect(v13.cut(11), &error).ok);
  EXPECT_EQ(error, R"(Unexpected signature: "" (expected "QKZVEFF"))");
}

EfpNode chain(int levels) {
  EfpNode node;
  node.name = "level" + std::to_string(levels - 1);
  if (levels > 1) node.children.push_back(chain(levels - 1));
  return node;
}

TEST(LegacyEffect, TreesHoldAtMostSeventeenLevels) {
  EfpFile file;
  file.root = chain(17);
  std::string error;
  EXPECT_TRUE(readFile(file, &error).ok) << error;
  file.root = chain(18);
  EXPECT_FALSE(readFile(file, &error).ok);
  EXPECT_EQ(error, "Effect tree too deep");
}

TEST(LegacyEffect, RepeatedGlobalParameterReplacesInPlace) {
  EfpFile file;
  file.root.globals = {{"BlendScaleGraph", efpVec3Curve(0, 0, {{0, {1, 1, 1}}})},
                       {"BSAnimation", efpStringList({"x"})},
                       {"BlendScaleGraph", efpVec3Curve(5, 0, {{0, {2, 2, 2}}, {1, {3, 3, 3}}})}};
  std::string error;
  LegacyEffect e = readFile(file, &error);
  ASSERT_TRUE(e.ok) << error;
  ASSERT_EQ(e.root.globals.params.size(), 2u);
  EXPECT_EQ(e.root.globals.params[0].name, "BlendScaleGraph");
  const Vec3Curve& curve = as<EffectValueKind::Vec3Curve>(e.root.globals.params[0].value);
  EXPECT_EQ(curve.head0, 5.0f);
  EXPECT_EQ(curve.keys.size(), 2u);
  EXPECT_EQ(e.root.globals.params[1].name, "BSAnimation");
}

TEST(LegacyEffect, UnknownNamesAreRefusedByName) {
  struct Case {
    const char* what;
    EfpNode node;
    std::string message;
  };
  EfpNode controller;
  controller.controllers = {{"NormalTimeLife", {}}, {"Sparkle", {}}};
  EfpNode global;
  global.globals = {{"BlendAlpha", {}}};
  EfpNode command;
  EfpCommand unknown;
  unknown.name = "viewnone";  // names are case-sensitive
  command.setupCommands = {EfpCommand{}, unknown};
  EfpNode deepCommand;
  deepCommand.children.push_back(command);
  const Case cases[] = {
      {"controller", controller, R"(Unknown controller: "Sparkle")"},
      {"global", global, R"(Unknown global parameter: "BlendAlpha")"},
      {"command", command, R"(Unknown command: "viewnone")"},
      {"command in a child", deepCommand, R"(Unknown command: "viewnone")"},
  };
  for (const Case& c : cases) {
    EfpFile file;
    file.root = c.node;
    std::string error;
    EXPECT_FALSE(readFile(file, &error).ok) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
  }
}

TEST(LegacyEffect, TruncatedGlobalNameIsAnEmptyUnknownName) {
  EfpFile file;
  file.root.globals = {{"BlendScaleGraph", {}}};
  LegacyBytes bytes = writeLegacyEffect(file);
  const size_t name = bytes.at("root.globalCount") + 4;
  std::string error;
  EXPECT_FALSE(readLegacyEffect(bytes.cut(name + 6), &error).ok);
  EXPECT_EQ(error, R"(Unknown global parameter: "")");
}

TEST(LegacyEffect, CommandSlotsAndListCounts) {
  EfpFile file;
  file.root.commandList1 = {std::nullopt, std::nullopt, EfpCommand{}};
  std::string error;
  LegacyEffect e = readFile(file, &error);
  ASSERT_TRUE(e.ok) << error;
  EXPECT_EQ(e.root.commandList1.size(), 1u);

  // A list of 5 slots with 4 bytes left.
  LegacyBytes bytes = writeLegacyEffect(EfpFile{});
  LegacyBytes cut;
  cut.bytes = bytes.cut(bytes.at("root.list1Count"));
  cut.u32(5).u32(0);
  EXPECT_FALSE(readLegacyEffect(cut.view(), &error).ok);
  EXPECT_EQ(error, "EFF truncated");
}

TEST(LegacyEffect, SetGraphScaleReadsItsVectors) {
  EfpFile file;
  EfpCommand scale;
  scale.name = "SetGraphScale";
  LegacyBytes value;
  value.u32(3);
  for (int i = 0; i < 9; ++i) value.f32(float(i));
  scale.value = value.bytes;  // 4 + 36 bytes
  file.root.setupCommands = {scale};
  file.trailingBytes = 7;
  std::string error;
  LegacyEffect e = readFile(file, &error);
  ASSERT_TRUE(e.ok) << error;
  EXPECT_EQ(as<EffectValueKind::Vec3List>(e.root.setupCommands[0].value)[2], (Vec3{6, 7, 8}));
  EXPECT_EQ(e.trailingBytes, 7u);
}

TEST(LegacyEffect, ShapeKinds) {
  for (uint32_t kind : {0u, 1u, 2u, 3u, 7u}) {
    EfpFile file;
    file.root.shape.kind = kind;
    std::string error;
    LegacyEffect e = readFile(file, &error);
    ASSERT_TRUE(e.ok) << error;
    EXPECT_EQ(e.root.shape.kind, kind == 2 ? 3u : kind);
    EXPECT_EQ(e.root.shape.single, kind == 1);
  }
}

TEST(LegacyEffect, SmallestNodeIs111Bytes) {
  LegacyBytes bytes;
  writeEfpNode(bytes, EfpNode{}, "root");
  EXPECT_EQ(bytes.size(), 111u);
  ByteReader r(bytes.view());
  EffectNode node;
  EXPECT_TRUE(readEffectNode(r, node, 0, nullptr));
  EXPECT_EQ(r.remaining(), 0u);
}

// --- curves and values ---------------------------------------------------------

TEST(EffectCurves, KeyCountsAreCheckedAtFiveBytesAKey) {
  LegacyBytes scalar;
  scalar.f32(1).f32(2).u32(3);
  for (int i = 0; i < 6; ++i) scalar.f32(float(i));
  ByteReader r1(scalar.view());
  ScalarCurve s;
  EXPECT_TRUE(readScalarCurve(r1, s));
  ASSERT_EQ(s.keys.size(), 3u);
  EXPECT_EQ(s.keys[2].time, 4.0f);
  EXPECT_EQ(s.keys[2].value, 5.0f);

  LegacyBytes bytes;
  bytes.f32(1).f32(2).u32(2).zeros(9);
  ByteReader r2(bytes.view());
  ByteCurve b;
  EXPECT_FALSE(readByteCurve(r2, b));
  EXPECT_TRUE(b.keys.empty());
  EXPECT_EQ(b.head0, 1.0f);
  EXPECT_EQ(b.head1, 2.0f);

  LegacyBytes vec;
  vec.f32(0).f32(0).u32(2).f32(9).f32(8).f32(7);  // 12 bytes for two 16-byte keys
  ByteReader r3(vec.view());
  Vec3Curve v;
  EXPECT_FALSE(readVec3Curve(r3, v));
  ASSERT_FALSE(v.keys.empty());
  EXPECT_EQ(v.keys[0].time, 9.0f);
  EXPECT_EQ(v.keys[0].vector, (Vec3{8, 7, 0}));

  LegacyBytes colour;
  colour.f32(0).f32(0).u32(1).f32(0.5f).u32(0x11223344);
  ByteReader r4(colour.view());
  ColorCurve c;
  EXPECT_TRUE(readColorCurve(r4, c));
  EXPECT_EQ(c.keys[0].value, 0x11223344u);
}

TEST(EffectValues, DefaultIsNoneAndAlternativesKeepTheirIndex) {
  EffectValue value;
  EXPECT_EQ(kindOf(value), EffectValueKind::None);
  value = SlideFrames{};
  EXPECT_EQ(value.index(), 16u);
  value = uint32_t(3);
  EXPECT_EQ(kindOf(value), EffectValueKind::UInt);
  value = StringList{"a"};
  EXPECT_EQ(value.index(), 15u);
}

Mat4 identity() {
  Mat4 m{};
  m[0] = m[5] = m[10] = m[15] = 1;
  return m;
}

TEST(CombineAxisAngle, RotatesAnIdentityAboutTheAxis) {
  const Mat4 m = combineAxisAngle({0, 0, 2, 90}, identity());
  EXPECT_NEAR(m[0], 0, 1e-6);
  EXPECT_NEAR(m[1], 1, 1e-6);
  EXPECT_NEAR(m[4], -1, 1e-6);
  EXPECT_NEAR(m[5], 0, 1e-6);
  EXPECT_EQ(m[10], 1.0f);
  EXPECT_EQ(m[15], 1.0f);
  Mat4 almost = identity();
  almost[3] = 5e-7f;  // within 1e-6 of the identity
  EXPECT_NEAR(combineAxisAngle({0, 0, 2, 90}, almost)[1], 1, 1e-6);
}

TEST(CombineAxisAngle, KeepsTheMatrixOtherwise) {
  Mat4 other = identity();
  other[12] = 3;
  EXPECT_EQ(combineAxisAngle({0, 0, 2, 90}, other), other);
  const float inf = std::numeric_limits<float>::infinity();
  for (const Vec4& axisAngle : {Vec4{0, 0, 2, 0}, Vec4{0, 0, 2, inf}, Vec4{0, 0, 2, std::nanf("")},
                                Vec4{0, 0, 0, 90}, Vec4{0, 0, 1e-10f, 90}})
    EXPECT_EQ(combineAxisAngle(axisAngle, identity()), identity());
}

}  // namespace
}  // namespace vantrel::legacy
