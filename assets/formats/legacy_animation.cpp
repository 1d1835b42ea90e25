#include "assets/formats/legacy_animation.h"

#include <utility>

namespace vantrel::legacy {

namespace {

constexpr uint64_t kKeyBytes = 28;  // a quaternion and a translation

std::optional<LegacyAnimation> read(Bytes bytes, std::string* error) {
  ByteReader r(bytes);
  if (!readSignature(r, "QKZVBAN", error)) return std::nullopt;
  LegacyAnimation clip;
  r.skip(8);
  clip.name = r.readString();
  clip.durationMs = r.readU32();
  clip.spareValue = r.readU32();
  clip.flag = r.readU32() == 1;
  const uint32_t times = r.readU32();
  if (times > r.remaining() / 4) {
    setError(error, "BAN bad time count");
    return std::nullopt;
  }
  clip.times.resize(times);
  for (uint32_t& t : clip.times) t = r.readU32();
  const uint32_t tracks = r.readU32();
  if (tracks > r.remaining() / 8) {
    setError(error, "BAN bad bone count");
    return std::nullopt;
  }
  // Tracks are appended as read: one is at least 8 bytes in the file, far more in memory.
  for (uint32_t i = 0; i < tracks && r.ok; ++i) {
    AnimationTrack track;
    track.boneName = r.readString();
    track.keyCount = r.readU32();
    if (track.keyCount > r.remaining() / kKeyBytes) {
      r.ok = false;
      break;
    }
    track.rotations.resize(uint64_t(track.keyCount) * 4);
    track.translations.resize(uint64_t(track.keyCount) * 3);
    for (uint64_t k = 0; k < track.keyCount; ++k) {
      for (int c = 0; c < 4; ++c) track.rotations[k * 4 + c] = r.readF32();
      for (int c = 0; c < 3; ++c) track.translations[k * 3 + c] = r.readF32();
    }
    clip.tracks.push_back(std::move(track));
  }
  if (!r.ok) {
    setError(error, "BAN truncated");
    return std::nullopt;
  }
  return clip;
}

}  // namespace

std::optional<LegacyAnimation> readLegacyAnimation(Bytes bytes, std::string* error) {
  return guardAllocation<std::optional<LegacyAnimation>>(error, [&] { return read(bytes, error); });
}

}  // namespace vantrel::legacy
