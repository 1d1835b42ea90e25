// Small operations of the world scene's targeting, labels and sound keys:
// choosing an attack target among nearby monsters, the approach point of a
// gate, the screen-steady positions of world labels and the sound key of an
// actor model.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantrel_app {

namespace assist {

struct Candidate {
  int64_t id = 0;
  double x = 0.0;
  double z = 0.0;
  bool attackable = false;
};

using CandidateTest = std::function<bool(const Candidate&)>;

struct TargetQuery {
  double radius = 0.0;
  CandidateTest accept;     // optional: a candidate must pass it
  CandidateTest preferred;  // optional: preferred candidates come first
  CandidateTest nearTest;   // optional: false weighs the distance by 1.6
  bool hasFacing = false;   // weigh candidates behind or beside the facing
  double facingX = 0.0;
  double facingZ = 0.0;
  CandidateTest penalty;      // optional: true weighs a gathered candidate by 2.5
  CandidateTest finalAccept;  // optional: the last filter (line of sight)
  int gatherCount = 0;
};

// The target for a player at (x, z), or none.
std::optional<Candidate> chooseTarget(double x, double z, const std::vector<Candidate>& candidates,
                                      const TargetQuery& query);

}  // namespace assist

// The point `distance` in front of or behind a gate (on the player's side);
// false when the distance does not clear the gate's half depth by 2 units.
bool gateApproachPoint(const float centre[3], float yaw, float distance, float halfWidth, float halfDepth,
                       float playerX, float playerZ, float out[3]);

// Steadies the screen positions of world labels: each entity's position is
// smoothed, with its velocity, over the frames in which it is drawn; a label
// that skipped a frame or jumped more than 16 units starts again at its raw
// position.
class LabelMotionFilter {
 public:
  static constexpr float kTauY = 0.1f;
  static constexpr float kTauXZ = 0.05f;
  static constexpr float kTauVelocity = 0.12f;
  static constexpr float kSnapDistance = 16.0f;
  static constexpr float kMaxGap = 0.25f;

  struct Position {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
  };

  // Starts a frame with its time step; prunes stale tracks once there are many.
  void beginFrame(float dtSeconds);
  Position filter(uint64_t id, Position raw);
  size_t trackCount() const { return tracks_.size(); }

 private:
  struct Track {
    Position smoothed;
    Position velocity;
    Position lastRaw;
    uint64_t stamp = 0;
  };
  struct IdHash {
    size_t operator()(uint64_t id) const;  // FNV-1a over the id's 8 bytes
  };
  uint64_t frame_ = 1;
  float dt_ = 0.0f;
  std::unordered_map<uint64_t, Track, IdHash> tracks_;
};

// A gate building that slides or drops open: its base position (the first
// and second horizontal coordinates), heading and, while it moves, its
// progress, slide and drop distances.
struct GateModel {
  float h1 = 0.0f;
  float h2 = 0.0f;
  float heading = 0.0f;
  bool moving = false;
  float progress = 0.0f;
  float slide = 0.0f;
  float drop = 0.0f;
  float storedProgress = 0.0f;
  float pose[4] = {0, 0, 0, 0};  // h1', y', h2', yaw
  // Places the model for a ground height y; returns the second horizontal coordinate.
  float applyPose(float y);
};

// The next point from `from` towards `to` after t seconds at `rate`; a
// horizontal distance above `snap` goes all the way at once.
void approachPoint(const float from[3], const float to[3], float t, float rate, float snap, float out[3]);

// The sound key of an actor model name: lower case, without a trailing ".vca",
// cut at the first "@", without a leading "cos_".
std::string actorSoundKey(const std::string& modelName);

}  // namespace vantrel_app
