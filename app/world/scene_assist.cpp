#include "app/world/scene_assist.h"

#include <algorithm>
#include <cmath>

namespace vantrel_app {

namespace assist {

namespace {

struct Scored {
  Candidate candidate;
  bool preferred = false;
  double score = 0.0;
  size_t arrival = 0;
};

bool scoredBefore(const Scored& a, const Scored& b) {
  if (a.preferred != b.preferred) return a.preferred;
  if (a.score != b.score) return a.score < b.score;
  return a.arrival < b.arrival;
}

}  // namespace

std::optional<Candidate> chooseTarget(double x, double z, const std::vector<Candidate>& candidates,
                                      const TargetQuery& query) {
  std::vector<Scored> scored;
  const double radius2 = query.radius * query.radius;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& c = candidates[i];
    if (!c.attackable || (query.accept && !query.accept(c))) continue;
    const double dx = c.x - x;
    const double dz = c.z - z;
    const double d2 = dx * dx + dz * dz;
    if (!(d2 < radius2)) continue;
    const double d = std::sqrt(d2);
    Scored s{c, false, 0.0, i};
    double weight = 1.0;
    if (query.preferred && query.preferred(c)) {
      s.preferred = true;
    } else {
      if (query.nearTest && !query.nearTest(c)) weight = 1.6;
      if (query.hasFacing && d > 12.0) {
        const double cosine = (dx * query.facingX + dz * query.facingZ) / d;
        if (cosine < 0.0)
          weight *= 1.6;
        else if (cosine < 0.5)
          weight *= 1.2;
      }
    }
    s.score = weight * d;
    scored.push_back(s);
  }
  std::stable_sort(scored.begin(), scored.end(), scoredBefore);

  std::vector<Scored> gathered;
  const size_t wanted = static_cast<size_t>(std::max(1, query.gatherCount));
  for (const Scored& s : scored) {
    if (query.finalAccept && !query.finalAccept(s.candidate)) continue;
    if (!query.penalty) return s.candidate;
    if (s.preferred && gathered.empty()) return s.candidate;
    Scored kept = s;
    if (!s.preferred && query.penalty(s.candidate)) kept.score *= 2.5;
    gathered.push_back(kept);
    if (gathered.size() >= wanted) break;
  }
  if (gathered.empty()) return std::nullopt;
  std::stable_sort(gathered.begin(), gathered.end(), scoredBefore);
  return gathered.front().candidate;
}

}  // namespace assist

bool gateApproachPoint(const float centre[3], float yaw, float distance, float halfWidth, float halfDepth,
                       float playerX, float playerZ, float out[3]) {
  if (!(distance > halfDepth + 2.0f)) return false;
  const float c = std::cos(-yaw);
  const float s = std::sin(-yaw);
  const float dx = playerX - centre[0];
  const float dz = playerZ - centre[2];
  float u = dx * c - dz * s;
  const float v = dx * s + dz * c;
  u = std::clamp(u, -halfWidth, halfWidth);
  const float side = v < 0.0f ? -1.0f : 1.0f;
  out[0] = centre[0] + u * c + side * distance * s;
  out[1] = centre[1];
  out[2] = centre[2] - u * s + side * distance * c;
  return true;
}

size_t LabelMotionFilter::IdHash::operator()(uint64_t id) const {
  uint64_t hash = 14695981039346656037ull;
  for (int i = 0; i < 8; ++i) {
    hash ^= (id >> (8 * i)) & 0xFF;
    hash *= 1099511628211ull;
  }
  return static_cast<size_t>(hash);
}

void LabelMotionFilter::beginFrame(float dtSeconds) {
  ++frame_;
  dt_ = std::isfinite(dtSeconds) && dtSeconds > 0.0f ? dtSeconds : 0.0f;
  if (tracks_.size() > 512) {
    for (auto it = tracks_.begin(); it != tracks_.end();) {
      if (frame_ - it->second.stamp > 240)
        it = tracks_.erase(it);
      else
        ++it;
    }
  }
}

LabelMotionFilter::Position LabelMotionFilter::filter(uint64_t id, Position raw) {
  auto [it, added] = tracks_.try_emplace(id);
  Track& track = it->second;
  auto reset = [&] {
    track.smoothed = raw;
    track.lastRaw = raw;
    track.velocity = Position{};
  };
  if (added) {
    reset();
  } else if (track.stamp != frame_) {
    if (track.stamp + 1 != frame_ || dt_ > kMaxGap) {
      reset();
    } else if (dt_ > 0.0f) {
      const float t = dt_;
      const Position predicted{track.smoothed.x + track.velocity.x * t,
                               track.smoothed.y + track.velocity.y * t,
                               track.smoothed.z + track.velocity.z * t};
      const float ex = raw.x - predicted.x;
      const float ey = raw.y - predicted.y;
      const float ez = raw.z - predicted.z;
      if (ex * ex + ey * ey + ez * ez > kSnapDistance * kSnapDistance) {
        reset();
      } else {
        const float kv = 1.0f - std::exp(-t / kTauVelocity);
        track.velocity.x += ((raw.x - track.lastRaw.x) / t - track.velocity.x) * kv;
        track.velocity.y += ((raw.y - track.lastRaw.y) / t - track.velocity.y) * kv;
        track.velocity.z += ((raw.z - track.lastRaw.z) / t - track.velocity.z) * kv;
        const float ky = 1.0f - std::exp(-t / kTauY);
        const float kxz = 1.0f - std::exp(-t / kTauXZ);
        track.smoothed.y = predicted.y + ey * ky;
        track.smoothed.x = predicted.x + ex * kxz;
        track.smoothed.z = predicted.z + ez * kxz;
        track.lastRaw = raw;
      }
    }
  }
  track.stamp = frame_;
  return track.smoothed;
}

float GateModel::applyPose(float y) {
  if (moving) {
    const float p = progress;
    pose[0] = h1 - std::cos(heading) * slide * p;
    pose[1] = y - p * drop;
    pose[2] = h2 - std::sin(heading) * slide * p;
    pose[3] = heading;
    storedProgress = p;
  } else {
    pose[0] = h1;
    pose[1] = y;
    pose[2] = h2;
    pose[3] = 0.0f;
  }
  return pose[2];
}

void approachPoint(const float from[3], const float to[3], float t, float rate, float snap, float out[3]) {
  const float dx = to[0] - from[0];
  const float dz = to[2] - from[2];
  const float e = std::sqrt(dx * dx + dz * dz) > snap ? 1.0f : 1.0f - std::exp(-rate * std::max(t, 0.0f));
  for (int i = 0; i < 3; ++i) out[i] = from[i] + (to[i] - from[i]) * e;
}

std::string actorSoundKey(const std::string& modelName) {
  std::string key = modelName;
  for (char& ch : key)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  if (key.size() > 4 && key.compare(key.size() - 4, 4, ".vca") == 0) key.resize(key.size() - 4);
  const size_t at = key.find('@');
  if (at != std::string::npos) key.resize(at);
  if (key.size() > 3 && key.compare(0, 4, "cos_") == 0) key.erase(0, 4);
  return key;
}

}  // namespace vantrel_app
