// Building blocks of the legacy particle effect files: keyframe curves that
// drive a value over an effect's life, and EffectValue, the tagged value that a
// command or a global parameter holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "assets/formats/byte_reader.h"

namespace vantrel::legacy {

struct ByteKey {
  float time = 0;
  uint8_t value = 0;
};
struct ScalarKey {
  float time = 0;
  float value = 0;
};
struct ColorKey {
  float time = 0;
  uint32_t value = 0;  // a packed colour
};
struct Vec3Key {
  float time = 0;
  Vec3 vector{};
};

// Two head values, then the keys.
template <typename Key>
struct EffectCurve {
  float head0 = 0;
  float head1 = 0;
  std::vector<Key> keys;
};

using ByteCurve = EffectCurve<ByteKey>;      // keys of 5 bytes
using ScalarCurve = EffectCurve<ScalarKey>;  // 8 bytes
using ColorCurve = EffectCurve<ColorKey>;    // 8 bytes
using Vec3Curve = EffectCurve<Vec3Key>;      // 16 bytes

// Reads one curve; the result is the reader's `ok` after the read. A key count
// above the bytes left / 5 fails before any key is read, whatever the curve.
bool readByteCurve(ByteReader& reader, ByteCurve& curve);
bool readScalarCurve(ByteReader& reader, ScalarCurve& curve);
bool readColorCurve(ByteReader& reader, ColorCurve& curve);
bool readVec3Curve(ByteReader& reader, Vec3Curve& curve);

// The emitter record of a "StaticEmit" controller or command: four raw words
// and a float32, 20 bytes in the file.
struct StaticEmitRecord {
  uint32_t emit1 = 0;
  uint32_t emit2 = 0;
  uint32_t emit3 = 0;
  uint32_t emit4 = 0;
  float emitValue = 0;
};

struct AxisMatrix {
  Vec4 axisAngle{};  // axis x, y, z and an angle in degrees
  Mat4 matrix{};     // the rotation about the axis when the stored matrix was the identity
};
struct Vec3Matrix {
  Vec3 vector{};
  Mat4 matrix{};
};
struct Float3Vec3 {
  std::array<float, 3> values{};
  Vec3 vector{};
};
struct MatrixTrack {
  float value = 0;
  std::vector<Mat4> matrices;
};
struct Vec3Track {
  float value = 0;
  std::vector<Vec3> vectors;
};
struct SlideFrames {
  Vec3 vector{};
  std::vector<Vec4> frames;
};
using Vec3List = std::vector<Vec3>;
using UIntList = std::vector<uint32_t>;
using StringList = std::vector<std::string>;

// The alternatives of EffectValue, by index; the effect cook tests them by
// name and index, so the order is fixed.
enum class EffectValueKind : uint8_t {
  None = 0,
  Float = 1,
  Vec3 = 2,
  Matrix = 3,
  StaticEmit = 4,
  AxisMatrix = 5,
  Vec3Matrix = 6,
  Float3Vec3 = 7,
  Vec3List = 8,
  Vec3Curve = 9,
  UInt = 10,
  UIntList = 11,
  ColorCurve = 12,
  MatrixTrack = 13,
  Vec3Track = 14,
  StringList = 15,
  SlideFrames = 16,
};

// Default-constructed it holds None; its index is the EffectValueKind.
using EffectValue = std::variant<std::monostate, float, Vec3, Mat4, StaticEmitRecord, AxisMatrix, Vec3Matrix,
                                 Float3Vec3, Vec3List, Vec3Curve, uint32_t, UIntList, ColorCurve, MatrixTrack,
                                 Vec3Track, StringList, SlideFrames>;

inline EffectValueKind kindOf(const EffectValue& value) {
  return static_cast<EffectValueKind>(value.index());
}

// The alternative of kind K: std::get<valueIndex(EffectValueKind::Matrix)>(value).
constexpr size_t valueIndex(EffectValueKind kind) {
  return static_cast<size_t>(kind);
}

// When `matrix` is the identity (every element within 1e-6) and the axis and the
// angle are usable, the rotation by the angle (degrees) about the axis;
// otherwise `matrix` unchanged.
Mat4 combineAxisAngle(const Vec4& axisAngle, const Mat4& matrix);

}  // namespace vantrel::legacy
