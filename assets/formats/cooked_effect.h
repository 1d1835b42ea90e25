// Cooked effects (".vfx", magic "ZFX1", version 2): one particle effect in the
// client's own form — a flat list of emitters (the nodes of a legacy effect
// tree, depth first, with parent and child indices), each with its life,
// emission, link levels, particle set-up keys and look, plus the names of the
// textures ("tex/<name>.vtx") and meshes ("mesh/<name>.vfm") it uses.
//
// The effect cook converts a legacy ".efp" effect and writes it with
// writeCookedEffect; the effect system loads "fx/<name>.vfx" with
// readCookedEffect. Values held as float64 but stored as float32 come back at
// float32 precision; `emitValue`, `start` and `end` are stored as their 8 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/formats/pack_reader.h"

namespace vantrel::fx {

using Mat3d = std::array<double, 9>;  // 3 × 3, row by row
using Vec3d = std::array<double, 3>;
inline constexpr Mat3d kIdentity3 = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Key operations by `kind`.
enum KeyKind : uint8_t {
  kSetPosition = 0,
  kSetConePos = 1,
  kSetSpherePos = 2,
  kSetVelocity = 3,
  kSetConeVel = 4,
  kForce = 5,
  kConeForce = 6,
  kAttraction = 7,
  kSetRotation = 8,
  kSetBanRot = 9,   // frameTable + rotationTrack
  kSetBanPos = 10,  // frameTable + positionTrack
};

struct EmitterKey {
  uint8_t kind = 0;
  uint8_t flags = 0;  // the legacy command's first flag byte
  double start = 0;
  double end = 0;
  Vec3d vector{};  // cone kinds: x, y and the cone angle in radians; kind 7: strength in [0]
  Mat3d matrix = kIdentity3;
  std::vector<uint16_t> frameTable;  // kinds 9 and 10: track entry per life frame, 0xFFFF none
  std::vector<Mat3d> rotationTrack;  // kind 9
  std::vector<Vec3d> positionTrack;  // kind 10

  bool operator==(const EmitterKey&) const = default;
};

struct CurvePoint {
  float time = 0;
  float value = 0;

  bool operator==(const CurvePoint&) const = default;
};
struct ColorPoint {
  float time = 0;
  uint32_t color = 0;

  bool operator==(const ColorPoint&) const = default;
};

struct EmitterVisual {
  uint8_t renderKind = 0;  // 0 none, 1 plate, 2 mesh, 3 link pipe, 4 link double pipe, 5 link object
  uint8_t viewMode = 0;    // 0 none, 1 billboard, 2 Y billboard, 3 V billboard
  bool singleShape = false;
  std::array<uint32_t, 8> shapeWords{};
  uint32_t texture = 0;  // index into CookedEffect::textures
  uint32_t mesh = 0;     // index into CookedEffect::meshes (render kind 2)
  bool hasScaleGraph = false;
  std::array<std::vector<CurvePoint>, 3> scaleCurves;
  std::vector<Vec3d> scaleKeys;
  bool hasDiffuseGraph = false;
  std::vector<CurvePoint> alphaCurve;  // values 0..255
  std::vector<ColorPoint> colorCurve;
  std::vector<uint32_t> diffuseKeys;
  std::vector<std::array<float, 4>> slideFrames;  // u offset, v offset, u size, v size
  bool hasShapeRotation = false, hasShapeRotationVelocity = false, hasRotationVelocity = false;
  Mat3d shapeRotation = kIdentity3, shapeRotationVelocity = kIdentity3, rotationVelocity = kIdentity3;

  bool operator==(const EmitterVisual&) const = default;
};

struct CookedEmitter {
  std::string name;
  int32_t parent = -1;  // -1 for the root
  int32_t depth = 0;
  uint32_t lifeFrames = 1;
  bool loopLife = false;
  bool hasEmit = false;
  std::array<uint32_t, 4> emitWords{};
  double emitValue = 0;
  std::vector<uint32_t> children;
  std::array<uint8_t, 4> linkLevels{};  // each at most depth + 1
  std::array<bool, 8> linkFlags{};
  Mat3d rotationVelocity = kIdentity3;
  std::vector<EmitterKey> keys;
  EmitterVisual visual;
  // Derived by indexTimedKeys, not stored.
  std::vector<uint16_t> velocityKeys, forceKeys, attractionKeys;

  bool operator==(const CookedEmitter&) const = default;
};

struct CookedEffect {
  std::string name;
  double scale = 1.0;
  uint32_t durationFrames = 0;
  std::vector<CookedEmitter> emitters;  // depth first; 0 is the root
  std::vector<std::string> textures;
  std::vector<std::string> meshes;
  float cookValue = 0;  // the cook's own; not stored, 0 after loading
  bool ok = false;

  bool operator==(const CookedEffect&) const = default;
};

// Parses a file image. On failure `ok` is false and `error` (when given)
// receives "bad magic", "bad version", "truncated", "bad reference" (an index
// between emitters, into the texture, mesh or track lists, or a depth or link
// level that does not match the tree) or "out of memory". On success the key
// lists are indexed.
CookedEffect parseCookedEffect(const uint8_t* data, size_t size, std::string* error);

// Reads the file whole and parses it; a file that cannot be read gives "cannot
// read " followed by the path.
CookedEffect readCookedEffect(const std::string& path, std::string* error);

// Appends the file image; never fails.
void writeCookedEffect(const CookedEffect& effect, std::vector<uint8_t>& bytes);

// The visual part of one emitter. The reader leaves `reader.good` clear when a
// list count fails its check or a read is short.
void readEmitterVisual(actor::PackReader& reader, EmitterVisual& visual);
void writeEmitterVisual(const EmitterVisual& visual, std::vector<uint8_t>& bytes);

// Recomputes every emitter's velocityKeys (kinds 3 and 4), forceKeys (kinds 5
// and 6) — each only for keys whose `start` rounds half up to more than 0 —
// and attractionKeys (every kind-7 key).
void indexTimedKeys(CookedEffect& effect);

}  // namespace vantrel::fx
