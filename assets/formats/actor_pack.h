// Actor packages (".vca"): the client's own cooked container for one actor
// model — skeleton, textures, materials, skinned meshes, animation clips,
// named animation sets, and the optional trailing sections for cloth ("CLTH"),
// animated material modifiers ("MMOD") and attachment points ("PNTS").
//
// The cook builds an ActorPack and writes it with serializeActorPack; the actor
// renderer's loader thread and the game-data step read it back with
// loadActorPack. One version (1), little-endian and packed. The reader checks
// every count against the bytes left and every index the renderer follows
// before it returns a pack; the records carry the rest as the cook wrote it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::actor {

using Vec3f = std::array<float, 3>;
using Mat3x4 = std::array<float, 12>;  // 3 rows of 4, row by row

struct PackBone {
  std::string name;
  int16_t parent = -1;              // negative: a root
  std::array<float, 4> rotation{};  // rest rotation quaternion
  Vec3f translation{};
  Mat3x4 inverseBind{};

  bool operator==(const PackBone&) const = default;
};

struct PackTexture {
  std::string name;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t format = 1;     // 7-bit code; the actor renderer knows 1, 2 and 3
  bool external = false;  // pixels not stored here; resolved by name elsewhere
  uint8_t mipCount = 1;   // at least 1; above 1 a chain follows the top level
  std::vector<uint8_t> data;

  bool operator==(const PackTexture&) const = default;
};

struct PackColorKey {
  uint32_t timeMs = 0;
  float r = 0, g = 0, b = 0;

  bool operator==(const PackColorKey&) const = default;
};

// The animated material modifier; see the actor renderer for how each field
// drives the draw.
struct PackMaterialMod {
  uint32_t flags = 0;
  std::array<float, 6> uvRates{};
  uint8_t blendSrc = 5;  // Direct3D 9 blend factor numbering
  uint8_t blendDst = 6;
  uint8_t trackWrap = 0;  // 1 ping-pong, 2 clamp, otherwise loop
  std::array<uint8_t, 6> stage{5, 2, 0, 2, 2, 2};
  float optionValue = 0;
  uint32_t trackPeriodMs = 0;
  std::vector<PackColorKey> track;
  float overrideValue = 0;

  bool operator==(const PackMaterialMod&) const = default;
};

struct PackMaterial {
  std::string name;
  std::array<float, 4> color{1, 1, 1, 1};
  std::array<float, 4> color2{1, 1, 1, 1};
  std::array<float, 4> color3{0, 0, 0, 1};
  uint32_t flags = 0;
  float flagValue = 0;
  int32_t texture = -1;  // index into textures, -1 none
  bool hasMod = false;
  PackMaterialMod mod;  // meaningful only with hasMod

  bool operator==(const PackMaterial&) const = default;
};

// Bytes of one vertex in PackMesh::vertices: position 3 × float32, normal
// 4 × uint8, texture coordinate 2 × float32, palette indices 4 × uint8,
// weights 4 × uint8.
inline constexpr uint32_t kPackVertexBytes = 32;
inline constexpr size_t kPackVertexPaletteOffset = 24;
inline constexpr size_t kPackVertexWeightOffset = 28;
inline constexpr size_t kMaxPaletteNames = 64;

struct PackMesh {
  std::string name;
  int32_t material = -1;  // index into materials, -1 none
  // 0 and 4: skinned on this package's skeleton; 1: skinned on the wearer's
  // skeleton by palette name.
  uint8_t kind = 0;
  uint32_t vertexCount = 0;
  std::vector<uint8_t> vertices;          // kPackVertexBytes a vertex
  std::vector<uint16_t> indices;          // triangle list
  std::vector<std::string> paletteNames;  // at most 64
  std::vector<uint16_t> paletteBones;     // 0xFFFF: not found
  std::string extraName;
  std::vector<uint8_t> extraData;
  Vec3f boundsMin{}, boundsMax{};
  bool hasCloth = false;
  float clothParam = -1.0f;
  std::vector<float> clothWeights;   // one per vertex
  std::vector<uint32_t> clothEdges;  // vertex index pairs

  bool operator==(const PackMesh&) const = default;
};

struct PackTrack {
  uint16_t bone = 0;
  uint8_t flags = 0;  // bit 0 constant rotation, bit 1 constant translation
  uint32_t keyCount = 0;
  uint32_t rotationOffset = 0;     // in keys of four values
  uint32_t translationOffset = 0;  // in keys of three values

  bool operator==(const PackTrack&) const = default;
};

struct PackClip {
  std::string name;
  uint32_t durationMs = 0;
  bool flag = false;
  std::vector<uint32_t> times;  // key times in milliseconds
  std::vector<PackTrack> tracks;
  std::vector<int16_t> rotations;   // four per key, scaled by 32767
  std::vector<float> translations;  // three per key

  bool operator==(const PackClip&) const = default;
};

struct PackEvent {
  std::array<uint32_t, 3> words{};

  bool operator==(const PackEvent&) const = default;
};

struct PackAnimVariant {
  uint32_t clipType = 0;
  int32_t clip = -1;  // index into clips, -1 none
  std::vector<PackEvent> events;

  bool operator==(const PackAnimVariant&) const = default;
};

struct PackAnimSet {
  std::string name;
  std::vector<PackAnimVariant> variants;

  bool operator==(const PackAnimSet&) const = default;
};

struct PackPair {
  uint8_t first = 0;
  uint16_t second = 0;

  bool operator==(const PackPair&) const = default;
};

struct PackPoint {
  std::string name;
  Mat3x4 matrix{};

  bool operator==(const PackPoint&) const = default;
};

struct ActorPack {
  std::string name;
  uint8_t headerByte = 0;
  std::vector<PackBone> bones;  // parents before children
  std::vector<PackMesh> meshes;
  std::vector<PackMaterial> materials;
  std::vector<PackTexture> textures;
  std::vector<PackClip> clips;
  std::vector<PackAnimSet> animSets;
  std::vector<PackPair> pairs;
  uint32_t modelWord0 = 0;
  uint32_t modelWord1 = 0;
  std::vector<uint8_t> extraData;
  std::array<uint32_t, 4> modelParams{0, 0, 0, 250};
  std::string modelText;
  std::vector<PackPoint> points;
  Vec3f boundsMin{}, boundsMax{};

  bool operator==(const ActorPack&) const = default;
};

// Parses a package held in memory. On failure the result is empty and `error`
// (when given) receives one of the texts below; nothing is thrown or logged.
//   "bad magic", "unsupported pack version", "vertex blob size mismatch",
//   "palette too large", "truncated or corrupt pack",
//   "material mod section out of range", "cloth section out of range",
//   "cloth section size mismatch", "cloth edge out of range",
//   "bone parent out of range", "bone parent must precede child",
//   "mesh material out of range", "palette arrays differ",
//   "mesh index out of range", "palette bone out of range",
//   "vertex palette index out of range", "material texture out of range",
//   "clip track bone out of range", "clip rotation data out of range",
//   "clip translation data out of range", "clip track key count invalid",
//   "animation entry clip out of range", "texture without mips",
//   "out of memory".
std::optional<ActorPack> parseActorPack(const uint8_t* data, size_t size, std::string* error);

// Reads the file whole and parses it. Besides the parser's texts: "cannot
// open " followed by the path, and "short read " followed by the path when the
// file cannot be read whole (a read error, not a regular file, above 512 MiB,
// or no memory for its bytes).
std::optional<ActorPack> loadActorPack(const std::string& path, std::string* error);

// The file image of a pack; never fails. CLTH, MMOD and PNTS are written only
// when they have entries.
std::vector<uint8_t> serializeActorPack(const ActorPack& pack);

}  // namespace vantrel::actor
