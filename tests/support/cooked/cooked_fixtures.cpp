#include "tests/support/cooked/cooked_fixtures.h"

#include <cstring>
#include <functional>
#include <string_view>

#include "assets/formats/pack_reader.h"

namespace vantrel::test {

using namespace std::string_view_literals;
using namespace vantrel::actor;
using namespace vantrel::fx;

std::vector<uint8_t> packVertices(const std::vector<PackVertexSpec>& vertices) {
  std::vector<uint8_t> out;
  for (const PackVertexSpec& v : vertices) {
    for (float f : v.position) appendF32(out, f);
    appendBytes(out, v.normal.data(), 4);
    for (float f : v.uv) appendF32(out, f);
    appendBytes(out, v.palette.data(), 4);
    appendBytes(out, v.weights.data(), 4);
  }
  return out;
}

namespace {

Mat3x4 rows(float a, float b, float c) {
  return {1, 0, 0, a, 0, 1, 0, b, 0, 0, 1, c};
}

}  // namespace

ActorPack fullActorPack() {
  ActorPack p;
  p.name = "npc_guard";
  p.headerByte = 3;
  p.boundsMin = {-1, 0, -0.5f};
  p.boundsMax = {1, 2.25f, 0.5f};

  p.bones = {
      {"Bip01", -1, {0, 0, 0, 1}, {0, 1, 0}, rows(0, -1, 0)},
      {"Bip01 Spine", 0, {0, 0.5f, 0, 0.75f}, {0, 0.25f, 0}, rows(0, -1.25f, 0)},
      {"Bip01 Head", 1, {0.25f, 0, 0, 1}, {0, 0.5f, 0}, rows(0, -1.75f, 0)},
  };

  PackTexture body{"guard_body", 8, 8, 1, false, 2, {}};
  for (int i = 0; i < 5; ++i) {  // 2 × 2 blocks, then 1 block
    const std::vector<uint8_t> block = solidEtc2Block(uint8_t(6 * i), 20, 31);
    body.data.insert(body.data.end(), block.begin(), block.end());
  }
  p.textures = {body, {"guard_cape", 256, 256, 2, true, 1, {}}};

  PackMaterial skin;
  skin.name = "body";
  skin.color = {1, 0.5f, 0.25f, 1};
  skin.flags = 5;
  skin.flagValue = 0.5f;
  skin.texture = 0;
  skin.hasMod = true;
  skin.mod.flags = 0x13;
  skin.mod.uvRates = {0.5f, 0, 0, 0.25f, 1, 0};
  skin.mod.blendSrc = 2;
  skin.mod.blendDst = 2;
  skin.mod.trackWrap = 1;
  skin.mod.stage = {1, 2, 3, 4, 5, 6};
  skin.mod.optionValue = 0.75f;
  skin.mod.trackPeriodMs = 2000;
  skin.mod.track = {{0, 1, 0, 0}, {1000, 0, 0, 1}};
  skin.mod.overrideValue = 0.125f;
  PackMaterial cape;
  cape.name = "cape";
  cape.color2 = {0.5f, 0.5f, 0.5f, 1};
  cape.texture = 1;
  PackMaterial glow;
  glow.name = "glow";
  glow.color3 = {0, 0, 1, 1};
  glow.hasMod = true;  // a modifier without colour keys
  glow.mod.flags = 1;
  p.materials = {skin, cape, glow};

  PackMesh torso;
  torso.name = "torso";
  torso.material = 0;
  torso.kind = 0;
  torso.vertexCount = 4;
  // The last vertex names palette slot 5 with weight 0: not checked.
  torso.vertices = packVertices({{{-1, 0, 0}, {128, 128, 255, 0}, {0, 0}, {0, 1, 0, 0}, {200, 55, 0, 0}},
                                 {{1, 0, 0}, {128, 128, 255, 0}, {1, 0}, {0, 1, 0, 0}, {200, 55, 0, 0}},
                                 {{1, 2, 0}, {128, 128, 255, 0}, {1, 1}, {1, 0, 0, 0}, {255, 0, 0, 0}},
                                 {{-1, 2, 0}, {128, 128, 255, 0}, {0, 1}, {1, 5, 0, 0}, {255, 0, 0, 0}}});
  torso.indices = {0, 1, 2, 0, 2, 3};
  torso.paletteNames = {"Bip01", "Bip01 Spine"};
  torso.paletteBones = {0, 1};
  torso.extraData = {1, 2, 3};
  torso.boundsMin = {-1, 0, 0};
  torso.boundsMax = {1, 2, 0};
  torso.hasCloth = true;
  torso.clothParam = 0.5f;
  torso.clothWeights = {0, 0, 1, 0.5f};
  torso.clothEdges = {0, 1, 1, 2, 2, 3};

  PackMesh mantle;
  mantle.name = "mantle";
  mantle.material = 1;
  mantle.kind = 1;  // skinned on the wearer by palette name
  mantle.vertexCount = 3;
  mantle.vertices = packVertices({{{0, 2, 0}, {128, 255, 128, 0}, {0, 0}, {2, 1, 0, 0}, {100, 100, 55, 0}},
                                  {{1, 2, 0}, {128, 255, 128, 0}, {1, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}},
                                  {{0, 1, 0}, {128, 255, 128, 0}, {0, 1}, {1, 0, 0, 0}, {255, 0, 0, 0}}});
  mantle.indices = {0, 1, 2};
  mantle.paletteNames = {"Bip01 Spine", "Bip01 Neck", "Bip01 Head"};

  PackMesh helm;
  helm.name = "helm";
  helm.material = -1;
  helm.kind = 4;
  helm.vertexCount = 3;
  helm.vertices = packVertices({{{0, 2, 0}, {}, {}, {0, 1, 0, 0}, {128, 127, 0, 0}},
                                {{0, 3, 0}, {}, {}, {0, 0, 0, 0}, {255, 0, 0, 0}},
                                {{1, 2, 0}, {}, {}, {1, 0, 0, 0}, {255, 0, 0, 0}}});
  helm.indices = {2, 1, 0};
  helm.paletteNames = {"Bip01 Head", "Bip01 Ponytail"};
  helm.paletteBones = {2, 0xFFFF};  // not found on this skeleton
  helm.extraName = "head_attach";
  p.meshes = {torso, mantle, helm};

  PackClip idle;
  idle.name = "idle";
  idle.durationMs = 1000;
  idle.flag = true;
  idle.times = {0, 500, 1000};
  // Bone 1 holds still: both constant flags and no keys of its own.
  idle.tracks = {{0, 0, 3, 0, 0}, {1, 3, 0, 3, 3}};
  idle.rotations = {0, 0, 0, 32767, 0, 100, 0, 32766, 0, 200, 0, 32765, 0, 0, 0, 32767};
  idle.translations = {0, 1, 0, 0, 1.25f, 0, 0, 1.5f, 0, 0, 0.25f, 0};
  PackClip walk;
  walk.name = "walk";
  walk.durationMs = 800;
  walk.times = {0, 400};
  walk.tracks = {{2, 1, 2, 0, 0}};  // constant rotation, two translations
  walk.rotations = {0, 0, 0, 32767};
  walk.translations = {0, 0.5f, 0, 0, 0.5f, 0.25f};
  p.clips = {idle, walk};

  p.animSets = {{"default", {{1, 0, {{{512, 0, 3}}}}, {2, 1, {{{520, 1, 0}}, {{521, 2, 0}}}}, {7, -1, {}}}},
                {"combat", {{10, 0, {}}}}};
  p.pairs = {{1, 300}, {2, 0xFFFF}};
  p.modelWord0 = 2;
  p.modelWord1 = 7;
  p.extraData = {9, 8, 7};
  p.modelParams = {1, 2, 3, 250};
  p.modelText = "guard";
  p.points = {{"hand_r", rows(0.5f, 1.25f, 0)}, {"back", rows(0, 1.5f, -0.25f)}};
  return p;
}

ActorPack minimalActorPack() {
  ActorPack p;
  p.name = "decal_ring";
  return p;
}

void appendPackSection(std::vector<uint8_t>& file, std::string_view tag, uint32_t count,
                       const std::vector<uint8_t>& body) {
  appendBytes(file, tag.data(), 4);
  appendU32(file, count);
  file.insert(file.end(), body.begin(), body.end());
}

namespace {

Mat3d turn(double s) {
  return {1, 0, 0, 0, 1, -s, 0, s, 1};
}

EmitterKey key(uint8_t kind, double start, Vec3d vector) {
  EmitterKey k;
  k.kind = kind;
  k.flags = uint8_t(kind * 3);
  k.start = start;
  k.end = start + 10;
  k.vector = vector;
  return k;
}

}  // namespace

CookedEffect fullCookedEffect() {
  CookedEffect e;
  e.name = "fx_blade_storm";
  e.scale = 1.5;
  e.durationFrames = 90;
  e.textures = {"spark", "ring"};
  e.meshes = {"blade"};

  CookedEmitter root;
  root.name = "root";
  root.lifeFrames = 60;
  root.loopLife = true;
  root.children = {1, 3};

  CookedEmitter sparks;
  sparks.name = "sparks";
  sparks.parent = 0;
  sparks.depth = 1;
  sparks.lifeFrames = 30;
  sparks.hasEmit = true;
  sparks.emitWords = {1, 2, 3, 4};
  sparks.emitValue = 0.1;  // stored as its 8 bytes
  sparks.children = {2};
  sparks.linkLevels = {1, 2, 0, 0};
  sparks.linkFlags = {false, true, false, false, true, false, true, true};
  sparks.rotationVelocity = turn(0.25);
  for (uint8_t kind = kSetPosition; kind <= kSetRotation; ++kind)
    sparks.keys.push_back(key(kind, 0.5 * kind, {0.5, -1, 0.25 * kind}));
  sparks.keys[kSetRotation].matrix = turn(0.5);
  EmitterVisual& v = sparks.visual;
  v.renderKind = 1;
  v.viewMode = 1;
  v.singleShape = true;
  v.shapeWords = {1, 2, 3, 4, 5, 6, 7, 8};
  v.texture = 0;
  v.hasScaleGraph = true;
  v.scaleCurves = {std::vector<CurvePoint>{{0, 1}, {1, 2}}, {{0, 0.5f}}, {}};
  v.scaleKeys = {{1, 1, 1}, {2, 2, 0.5}};
  v.hasDiffuseGraph = true;
  v.alphaCurve = {{0, 255}, {0.5f, 128}, {1, 0}};
  v.colorCurve = {{0, 0xFFFF0000u}, {1, 0xFF00FF00u}};
  v.diffuseKeys = {0xFFFFFFFFu, 0x80FF8000u};
  for (int i = 0; i < 4; ++i) v.slideFrames.push_back({float(i % 2) / 2, float(i / 2 % 2) / 2, 0.5f, 0.5f});
  v.hasShapeRotation = true;
  v.shapeRotation = turn(0.75);
  v.hasRotationVelocity = true;
  v.rotationVelocity = turn(-0.5);

  CookedEmitter trail;
  trail.name = "trail";
  trail.parent = 1;
  trail.depth = 2;
  trail.lifeFrames = 4;
  trail.linkLevels = {3, 0, 0, 0};
  EmitterKey rot = key(kSetBanRot, 0, {});
  rot.frameTable = {0, 1, 0xFFFF, 1};
  rot.rotationTrack = {turn(0.125), turn(0.25)};
  EmitterKey pos = key(kSetBanPos, 1, {});
  pos.frameTable = {0, 0xFFFF, 2, 1};
  pos.positionTrack = {{0, 0, 0}, {0, 0.5, 0}, {0, 1, 0.25}};
  trail.keys = {rot, pos};
  trail.visual.renderKind = 3;
  trail.visual.viewMode = 3;
  trail.visual.texture = 1;

  CookedEmitter blade;
  blade.name = "blade";
  blade.parent = 0;
  blade.depth = 1;
  blade.lifeFrames = 45;
  // Rounded half up, a start of 0.5 counts and 0.4 does not; attraction always.
  blade.keys = {key(kSetVelocity, 0.5, {0, 1, 0}), key(kSetConeVel, 0.4, {0, 1, 0.5}),
                key(kForce, 2, {0, -1, 0}), key(kConeForce, 0, {1, 0, 0.25}),
                key(kAttraction, -1, {4, 0, 0})};
  blade.visual.renderKind = 2;
  blade.visual.viewMode = 2;
  blade.visual.texture = 1;
  blade.visual.mesh = 0;
  blade.visual.hasShapeRotationVelocity = true;
  blade.visual.shapeRotationVelocity = turn(0.0625);

  e.emitters = {root, sparks, trail, blade};
  indexTimedKeys(e);
  return e;
}

CookedMesh sampleCookedMesh() {
  CookedMesh m;
  m.vertexCount = 4;
  m.radius = 1.5f;
  m.vertices = {-1, 0, -1, 0, 0, 1, 0, -1, 1, 0, 1, 0, 1, 1, 1, -1, 0, 1, 0, 1};
  m.indices = {0, 1, 2, 0, 2, 3};
  m.ok = true;
  return m;
}

std::vector<uint8_t> solidEtc2Block(uint8_t r5, uint8_t g5, uint8_t b5) {
  // Differential mode: base colours in the top 5 bits of bytes 0-2 with a
  // zero delta, codewords 0, the diff bit set, all pixel indices 0.
  return {uint8_t(r5 << 3), uint8_t(g5 << 3), uint8_t(b5 << 3), 0x02, 0, 0, 0, 0};
}

CookedTexture partialChainTexture() {
  CookedTexture t;
  t.width = 16;
  t.height = 16;
  t.format = kTextureEtc2;
  t.mipCount = 3;
  const std::vector<uint8_t> levels[3] = {solidEtc2Block(31, 0, 0), solidEtc2Block(0, 31, 0),
                                          solidEtc2Block(0, 0, 31)};
  const int blocks[3] = {16, 4, 1};
  for (int level = 0; level < 3; ++level)
    for (int b = 0; b < blocks[level]; ++b)
      t.payload.insert(t.payload.end(), levels[level].begin(), levels[level].end());
  t.ok = true;
  return t;
}

std::vector<uint8_t> externalTextureRef(uint8_t version, uint8_t alphaKind, uint8_t flags,
                                        std::string_view path) {
  std::vector<uint8_t> out = {version, alphaKind, flags};
  out.insert(out.end(), path.begin(), path.end());
  return out;
}

CookedTexture referenceTexture() {
  CookedTexture t;
  t.width = 256;
  t.height = 128;
  t.format = kTextureEtc2Alpha;
  t.mipCount = 8;
  t.atlas = true;
  t.external = true;
  t.payload = externalTextureRef(1, 3, 1, "fx/ring_glow.ktx");
  t.ok = true;
  return t;
}

std::vector<uint8_t> written(const ActorPack& pack) {
  return serializeActorPack(pack);
}
std::vector<uint8_t> written(const CookedMesh& mesh) {
  std::vector<uint8_t> out;
  writeCookedMesh(mesh, out);
  return out;
}
std::vector<uint8_t> written(const CookedEffect& effect) {
  std::vector<uint8_t> out;
  writeCookedEffect(effect, out);
  return out;
}
std::vector<uint8_t> written(const CookedTexture& texture) {
  std::vector<uint8_t> out;
  writeCookedTexture(texture, out);
  return out;
}

namespace {

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}
std::vector<uint8_t> withU32At(std::vector<uint8_t> bytes, size_t at, uint32_t value) {
  std::memcpy(bytes.data() + at, &value, 4);
  return bytes;
}
std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<uint8_t> ascii(std::string_view s) {
  return {s.begin(), s.end()};
}

std::vector<uint8_t> pack(const std::function<void(ActorPack&)>& change) {
  ActorPack p = fullActorPack();
  change(p);
  return serializeActorPack(p);
}
std::vector<uint8_t> effect(const std::function<void(CookedEffect&)>& change) {
  CookedEffect e = fullCookedEffect();
  change(e);
  return written(e);
}

// The full package without its optional sections: where item 16 ends.
size_t packCoreSize() {
  return pack([](ActorPack& p) {
           for (PackMesh& m : p.meshes) m.hasCloth = false;
           for (PackMaterial& m : p.materials) m.hasMod = false;
           p.points.clear();
         })
      .size();
}

std::vector<uint8_t> modEntry(uint32_t material, uint32_t keys, size_t keyBytes) {
  std::vector<uint8_t> body;
  appendU32(body, material);
  appendU32(body, 0);                              // flags
  for (int i = 0; i < 6; ++i) appendF32(body, 0);  // uv rates
  body.insert(body.end(), {5, 6, 0, 5, 2, 0, 2, 2, 2});
  appendF32(body, 0);  // option value
  appendU32(body, 0);  // track period
  appendF32(body, 0);  // override value
  appendU32(body, keys);
  body.resize(body.size() + keyBytes);
  return body;
}

std::vector<uint8_t> clothEntry(uint32_t mesh, uint32_t weights, uint32_t edges) {
  std::vector<uint8_t> body;
  appendU32(body, mesh);
  appendF32(body, 0.5f);
  appendU32(body, weights);
  for (uint32_t i = 0; i < weights; ++i) appendF32(body, 1);
  appendU32(body, edges);
  for (uint32_t i = 0; i < edges; ++i) appendU32(body, i % 2);
  return body;
}

void addActorPacks(std::vector<CookedFixture>& out) {
  auto add = [&](std::string name, std::vector<uint8_t> bytes, std::string error = {}) {
    out.push_back({"vca_" + name, CookedFormat::actorPack, std::move(bytes), std::move(error)});
  };
  const std::vector<uint8_t> full = written(fullActorPack());
  const std::vector<uint8_t> minimal = written(minimalActorPack());
  add("full", full);
  add("minimal", minimal);
  add("unknown_tag_ends_the_sections", concat(minimal, ascii("XTRAnot a section")));
  add("sections_in_any_order_and_repeated", [&] {
    std::vector<uint8_t> b = full;
    std::vector<uint8_t> point = ascii("\x04\0\0\0tail"sv);
    point.resize(point.size() + 48);
    appendPackSection(b, "PNTS", 1, point);
    appendPackSection(b, "CLTH", 1, clothEntry(2, 3, 2));
    return b;
  }());
  add("palette_of_64_names", pack([](ActorPack& p) { p.meshes[1].paletteNames.resize(64, "Bip01 Extra"); }));
  add("both_constant_flags_without_keys", pack([](ActorPack& p) {
        p.clips[1].tracks.push_back({0, 3, 0, 0, 0});
      }));

  add("empty", {}, "bad magic");
  add("bad_magic", withU32At(full, 0, 0x5643414B), "bad magic");  // "KACV"
  add("magic_only", cut(full, 4), "unsupported pack version");
  add("version_2", withU32At(full, 4, 2), "unsupported pack version");
  add("vertex_blob_one_byte_short", pack([](ActorPack& p) { p.meshes[0].vertices.pop_back(); }),
      "vertex blob size mismatch");
  add("palette_of_65_names", pack([](ActorPack& p) { p.meshes[1].paletteNames.resize(65, "Bip01 Extra"); }),
      "palette too large");
  add("cut_inside_model_text", cut(full, packCoreSize() - 1), "truncated or corrupt pack");
  add("bone_count_beyond_the_bytes", withU32At(minimal, 4 + 4 + 4 + 10 + 1 + 24, 1),
      "truncated or corrupt pack");
  for (int stray = 1; stray <= 3; ++stray)
    add("stray_bytes_" + std::to_string(stray), concat(minimal, std::vector<uint8_t>(size_t(stray), 'C')),
        "truncated or corrupt pack");
  add("mmod_count_beyond_the_bytes", concat(minimal, ascii("MMOD\x01\0\0\0"sv)), "truncated or corrupt pack");
  add("pnts_cut_in_its_matrix", cut(full, full.size() - 1), "truncated or corrupt pack");
  add(
      "mmod_material_equal_to_count",
      [&] {
        std::vector<uint8_t> b = full;
        appendPackSection(b, "MMOD", 1, modEntry(3, 0, 0));
        return b;
      }(),
      "material mod section out of range");
  add(
      "mmod_key_count_beyond_the_bytes",
      [&] {
        std::vector<uint8_t> b = full;
        appendPackSection(b, "MMOD", 1, modEntry(0, 2, 16));
        return b;
      }(),
      "material mod section out of range");
  add(
      "clth_mesh_equal_to_count",
      [&] {
        std::vector<uint8_t> b = full;
        appendPackSection(b, "CLTH", 1, clothEntry(3, 3, 0));
        return b;
      }(),
      "cloth section out of range");
  add(
      "clth_cut_in_the_edge_count",
      [&] {
        std::vector<uint8_t> b = full;
        std::vector<uint8_t> entry = clothEntry(0, 4, 0);
        entry.resize(entry.size() - 1);  // the edge count's last byte is missing
        appendPackSection(b, "CLTH", 1, entry);
        return b;
      }(),
      "cloth section out of range");
  add("clth_three_edge_indices", pack([](ActorPack& p) {
        p.meshes[0].clothEdges = {0, 1, 2};
      }),
      "cloth section size mismatch");
  add("clth_weights_not_one_per_vertex", pack([](ActorPack& p) { p.meshes[0].clothWeights.pop_back(); }),
      "cloth section size mismatch");
  add("clth_edge_equal_to_vertex_count", pack([](ActorPack& p) {
        p.meshes[0].clothEdges = {0, 4};
      }),
      "cloth edge out of range");
  add("bone_parent_equal_to_count", pack([](ActorPack& p) { p.bones[1].parent = 3; }),
      "bone parent out of range");
  add("bone_parent_itself", pack([](ActorPack& p) { p.bones[1].parent = 1; }),
      "bone parent must precede child");
  add("mesh_material_equal_to_count", pack([](ActorPack& p) { p.meshes[0].material = 3; }),
      "mesh material out of range");
  add("palette_arrays_differ", pack([](ActorPack& p) { p.meshes[2].paletteBones.pop_back(); }),
      "palette arrays differ");
  add("mesh_index_equal_to_vertex_count", pack([](ActorPack& p) { p.meshes[1].indices[2] = 3; }),
      "mesh index out of range");
  add("palette_bone_fffe", pack([](ActorPack& p) { p.meshes[2].paletteBones[1] = 0xFFFE; }),
      "palette bone out of range");
  add("vertex_palette_index_kind_0", pack([](ActorPack& p) {
        p.meshes[0].vertices[kPackVertexPaletteOffset + 1] = 2;  // weight 55, palette of 2
      }),
      "vertex palette index out of range");
  add("vertex_palette_index_kind_1", pack([](ActorPack& p) {
        p.meshes[1].vertices[kPackVertexPaletteOffset] = 3;  // weight 100, 3 palette names
      }),
      "vertex palette index out of range");
  add("vertex_palette_index_kind_4",
      pack([](ActorPack& p) { p.meshes[2].vertices[2 * kPackVertexBytes + kPackVertexPaletteOffset] = 2; }),
      "vertex palette index out of range");
  add("material_texture_equal_to_count", pack([](ActorPack& p) { p.materials[2].texture = 2; }),
      "material texture out of range");
  add("clip_track_bone_equal_to_count", pack([](ActorPack& p) { p.clips[1].tracks[0].bone = 3; }),
      "clip track bone out of range");
  add("clip_rotation_past_the_values", pack([](ActorPack& p) { p.clips[1].tracks[0].rotationOffset = 1; }),
      "clip rotation data out of range");
  add("clip_rotation_offset_wraps_32_bits",
      pack([](ActorPack& p) { p.clips[1].tracks[0].rotationOffset = 0xFFFFFFFF; }),
      "clip rotation data out of range");
  add("clip_translation_past_the_values",
      pack([](ActorPack& p) { p.clips[0].tracks[0].translationOffset = 2; }),
      "clip translation data out of range");
  add("clip_one_constant_flag_without_keys", pack([](ActorPack& p) { p.clips[0].tracks[1].flags = 1; }),
      "clip track key count invalid");
  add("clip_more_keys_than_times", pack([](ActorPack& p) { p.clips[0].tracks[0].keyCount = 4; }),
      "clip track key count invalid");
  add("variant_clip_equal_to_count", pack([](ActorPack& p) { p.animSets[1].variants[0].clip = 2; }),
      "animation entry clip out of range");
  add("texture_without_mips", pack([](ActorPack& p) { p.textures[0].mipCount = 0; }), "texture without mips");
  add("external_texture_without_mips", pack([](ActorPack& p) { p.textures[1].mipCount = 0; }),
      "texture without mips");
}

void addEffectMeshes(std::vector<CookedFixture>& out) {
  auto add = [&](std::string name, std::vector<uint8_t> bytes, std::string error = {}) {
    out.push_back({"vfm_" + name, CookedFormat::effectMesh, std::move(bytes), std::move(error)});
  };
  const std::vector<uint8_t> quad = written(sampleCookedMesh());
  add("quad", quad);
  add("empty_16_bytes", written(CookedMesh{}));
  add("one_byte_extra", concat(quad, {0xEE}));
  add("three_bytes", ascii("VFM"), "bad vfm magic");
  add("wrong_magic", ascii("VFM2\0\0\0\0\0\0\0\0\0\0\0\0"sv), "bad vfm magic");
  add("fifteen_bytes", cut(quad, 15), "truncated vfm");
  add("one_byte_short", cut(quad, quad.size() - 1), "truncated vfm");
  add("vertex_count_beyond_the_bytes", withU32At(quad, 4, 0x0CCCCCCD), "truncated vfm");
  CookedMesh bad = sampleCookedMesh();
  bad.indices[4] = 4;
  add("index_equal_to_vertex_count", written(bad), "vfm index out of range");
}

void addCookedEffects(std::vector<CookedFixture>& out) {
  auto add = [&](std::string name, std::vector<uint8_t> bytes, std::string error = {}) {
    out.push_back({"vfx_" + name, CookedFormat::cookedEffect, std::move(bytes), std::move(error)});
  };
  const std::vector<uint8_t> full = written(fullCookedEffect());
  add("full", full);
  add("without_emitters", written(CookedEffect{}));
  add("extra_bytes_after_the_last_emitter", concat(full, {1, 2, 3}));

  add("three_bytes", ascii("ZFX"), "bad magic");
  add("wrong_magic", withU32At(full, 0, 0x31584659), "bad magic");
  add("magic_only", ascii("ZFX1"), "bad version");
  add("version_1", withU32At(full, 4, 1), "bad version");
  add("version_3", withU32At(full, 4, 3), "bad version");
  add(
      "1000_textures_with_100_bytes",
      [] {
        std::vector<uint8_t> b = ascii("ZFX1");
        appendU32(b, 2);
        appendStr(b, "");
        appendF32(b, 1);
        appendU32(b, 0);
        appendU32(b, 1000);
        b.resize(b.size() + 100);
        return b;
      }(),
      "truncated");
  add("cut_inside_the_last_matrices", cut(full, full.size() - 10), "truncated");
  add(
      "emitter_count_beyond_the_bytes",
      [] {
        CookedEffect e;
        e.emitters.resize(1);
        std::vector<uint8_t> b = written(e);
        // The count sits before the only emitter, which takes 286 bytes: 4
        // emitters of 64 bytes still pass the check, 5 do not.
        return withU32At(b, b.size() - 286 - 4, 5);
      }(),
      "truncated");
  add(
      "key_count_beyond_the_bytes",
      [] {
        CookedEffect e;
        e.emitters.resize(1);
        std::vector<uint8_t> b = written(e);
        // 94 bytes into the emitter, before its 188-byte visual: 9 keys of 20
        // bytes still pass the check, 10 do not.
        return withU32At(b, b.size() - 286 + 94, 10);
      }(),
      "truncated");
  add("parent_later_than_the_emitter", effect([](CookedEffect& e) { e.emitters[1].parent = 2; }),
      "bad reference");
  add("depth_not_parent_plus_one", effect([](CookedEffect& e) { e.emitters[2].depth = 1; }), "bad reference");
  add("root_with_a_depth", effect([](CookedEffect& e) { e.emitters[0].depth = 1; }), "bad reference");
  add("child_index_past_the_list", effect([](CookedEffect& e) { e.emitters[1].children = {4}; }),
      "bad reference");
  add("child_index_before_its_parent", effect([](CookedEffect& e) { e.emitters[3].children = {2}; }),
      "bad reference");
  add("link_level_above_depth_plus_one", effect([](CookedEffect& e) { e.emitters[1].linkLevels[3] = 3; }),
      "bad reference");
  add("texture_index_past_the_list", effect([](CookedEffect& e) { e.emitters[1].visual.texture = 2; }),
      "bad reference");
  add("mesh_index_past_the_list", effect([](CookedEffect& e) { e.emitters[3].visual.mesh = 1; }),
      "bad reference");
  add("rotation_frame_past_the_track",
      effect([](CookedEffect& e) { e.emitters[2].keys[0].frameTable[1] = 2; }), "bad reference");
  add("position_frame_past_the_track",
      effect([](CookedEffect& e) { e.emitters[2].keys[1].frameTable[0] = 3; }), "bad reference");
}

void addEffectTextures(std::vector<CookedFixture>& out) {
  auto add = [&](std::string name, std::vector<uint8_t> bytes, std::string error = {}) {
    out.push_back({"vtx_" + name, CookedFormat::effectTexture, std::move(bytes), std::move(error)});
  };
  const std::vector<uint8_t> partial = written(partialChainTexture());
  add("partial_chain", partial);
  add("reference", written(referenceTexture()));
  CookedTexture empty;
  empty.width = empty.height = 4;
  empty.format = kTextureRgba8;
  empty.mipCount = 1;
  add("payload_size_0", written(empty));
  add("atlas_byte_7", [&] {
    std::vector<uint8_t> b = partial;
    b[10] = 7;
    return b;
  }());
  add("extra_bytes_after_the_payload", concat(partial, {0xAB, 0xCD}));
  add("three_bytes", ascii("VTX"), "bad vtx magic");
  add("vtx3", withU32At(partial, 0, 0x33585456), "bad vtx magic");
  add("fourteen_bytes", cut(partial, 14), "truncated vtx");
  add("payload_one_byte_short", cut(partial, partial.size() - 1), "truncated vtx");

  auto ref = [&](std::string name, std::vector<uint8_t> bytes, bool valid) {
    out.push_back({"ref_" + name, CookedFormat::textureRef, std::move(bytes), valid ? "" : "refused"});
  };
  ref("shortest", externalTextureRef(1, 0, 0, "a"), true);
  ref("longest", externalTextureRef(1, 3, 0xFF, std::string(400, 'x')), true);
  ref("three_bytes", {1, 0, 0}, false);
  ref("404_bytes", externalTextureRef(1, 0, 0, std::string(401, 'x')), false);
  ref("version_2", externalTextureRef(2, 0, 0, "fx/a.ktx"), false);
  ref("alpha_kind_4", externalTextureRef(1, 4, 0, "fx/a.ktx"), false);
  ref("dot_dot", externalTextureRef(1, 0, 0, "fx/../a.ktx"), false);
  ref("leading_slash", externalTextureRef(1, 0, 0, "/x"), false);
  ref("backslash", externalTextureRef(1, 0, 0, "fx\\a.ktx"), false);
  ref("hash", externalTextureRef(1, 0, 0, "fx/a#1.ktx"), false);
  ref("question_mark", externalTextureRef(1, 0, 0, "fx/a.ktx?v=1"), false);
  ref("control_byte", externalTextureRef(1, 0, 0, std::string("fx/a\x1f.ktx")), false);
}

}  // namespace

std::vector<CookedFixture> cookedFixtures() {
  std::vector<CookedFixture> out;
  addActorPacks(out);
  addEffectMeshes(out);
  addCookedEffects(out);
  addEffectTextures(out);
  return out;
}

}  // namespace vantrel::test
