#include "app/world/feedback/ground_drops.h"

#include <cmath>

#include "app/world/item_tables.h"
#include "core/clock.h"
#include "core/file_bytes.h"
#include "core/log.h"
#include "core/text_files.h"
#include "game/settings/number_text.h"
#include "render/actors/actor_renderer.h"
#include "render/effects/effect_system.h"

namespace vantrel_app {

namespace {

constexpr const char* kDropTag = "VantrelWorld";

using Matrix = std::array<float, 16>;  // column-major

Matrix multiply(const Matrix& a, const Matrix& b) {
  Matrix out{};
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[col * 4 + k];
      out[col * 4 + row] = sum;
    }
  }
  return out;
}

Matrix worldMatrix(const GroundDropVisual& v) {
  const float c = std::cos(v.yaw);
  const float s = std::sin(v.yaw);
  const float k = v.scale;
  Matrix w{};
  w[0] = c * k;
  w[2] = -s * k;
  w[5] = k;
  w[8] = s * k;
  w[10] = c * k;
  w[12] = v.x;
  w[13] = v.y;
  w[14] = v.z;
  w[15] = 1;
  return w;
}

// The effect's local matrix: Rx · Ry · Rz when it rotates, with its offset.
Matrix localMatrix(const GroundDropEffect& e) {
  Matrix r{};
  r[0] = r[5] = r[10] = r[15] = 1;
  if (e.rotate) {
    const float cx = std::cos(e.angles[0]), sx = std::sin(e.angles[0]);
    const float cy = std::cos(e.angles[1]), sy = std::sin(e.angles[1]);
    const float cz = std::cos(e.angles[2]), sz = std::sin(e.angles[2]);
    Matrix rx{1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1};
    Matrix ry{cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1};
    Matrix rz{cz, sz, 0, 0, -sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    r = multiply(multiply(rx, ry), rz);
  }
  r[12] = e.offset[0];
  r[13] = e.offset[1];
  r[14] = e.offset[2];
  return r;
}

vantrel::render::EffectSystem::PlayParams dropPlayParams() {
  vantrel::render::EffectSystem::PlayParams params;
  params.first = true;
  params.value = 1.0f;
  params.optional = true;  // cullable: a full pool may refuse it
  return params;
}

}  // namespace

float groundDropYaw(uint64_t dropId) {
  uint64_t z = dropId + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<float>(static_cast<double>(z & 0xFFFFFF) * (1.0 / 16777216.0) * 2.0 * M_PI);
}

bool GroundDropFx::load(const std::string& dir) {
  models.clear();
  effectsByModel.clear();
  std::string text;
  if (vantrel::readWholeFile(dir + "/ground_drops.tsv", vantrel::kMaxLoadedFileBytes, text) !=
      vantrel::FileReadStatus::ok) {
    return false;
  }
  return parse(text);
}

bool GroundDropFx::parse(const std::string& text) {
  models.clear();
  effectsByModel.clear();
  std::vector<std::string> modelList;
  std::vector<std::pair<std::string, uint32_t>> items;
  forEachTableLine(text, [&](std::string_view line) {
    if (line.size() <= 2 || line[0] == '#') return;
    const std::vector<std::string_view> f = vantrel::splitTabs(line);
    if (f[0] == "M" && f.size() >= 2) {
      modelList.emplace_back(f[1]);
    } else if (f[0] == "I" && f.size() >= 3) {
      items.emplace_back(std::string(f[1]), vantrel::game::leadingUint32(f[2]));
    } else if (f[0] == "E" && f.size() >= 12) {
      GroundDropEffect effect;
      effect.name = std::string(f[2]);
      for (int i = 0; i < 3; ++i) {
        effect.offset[i] = static_cast<float>(vantrel::game::leadingDouble(f[3 + i]));
        effect.angles[i] = static_cast<float>(vantrel::game::leadingDouble(f[6 + i]));
      }
      effect.rotate = f[9] == "1";
      effect.disabled = f[11] == "1";
      effectsByModel[std::string(f[1])].push_back(std::move(effect));
    }
  });
  for (const auto& [code, index] : items) {
    if (index < modelList.size()) models[code] = modelList[index];
  }
  return !models.empty();
}

std::string GroundDropFx::modelFor(const std::string& code, double amount) const {
  std::string lookup = code;
  if (code == "GOLD") {
    lookup = amount < 1000 ? "ITEM_ETC_GOLD_01" : amount < 10000 ? "ITEM_ETC_GOLD_02" : "ITEM_ETC_GOLD_03";
  }
  auto it = models.find(lookup);
  return it == models.end() ? std::string() : it->second;
}

double GroundDropFx::now() const {
  return clock ? clock() : vantrel::monotonicSeconds();
}

void GroundDropFx::update(const std::vector<vantrel::game::GroundLoot>& drops, const DropContext& ctx) {
  if (models.empty()) return;
  const uint64_t stamp = ++updates_;
  int created = 0;
  for (const vantrel::game::GroundLoot& drop : drops) {
    auto it = visuals.find(drop.entityId);
    if (it != visuals.end()) {
      GroundDropVisual& v = it->second;
      v.seenInUpdate = stamp;
      if (!v.noModel && (!v.heightResolved || v.prop == 0 || (!v.effectsDone && ctx.effects))) place(v, ctx);
      continue;
    }
    if (created >= kNewVisualsPerFrame) continue;
    ++created;
    GroundDropVisual v;
    v.x = static_cast<float>(drop.x);
    v.z = static_cast<float>(drop.z);
    v.baseY = static_cast<float>(drop.y);
    v.y = v.baseY;
    v.yaw = groundDropYaw(drop.entityId);
    v.scale = ctx.scale ? ctx.scale(drop) : 1.0f;
    v.model = modelFor(drop.codeName, drop.amount);
    v.noModel = v.model.empty();
    v.seenInUpdate = stamp;
    GroundDropVisual& placed = visuals.emplace(drop.entityId, std::move(v)).first->second;
    if (!placed.noModel) place(placed, ctx);
  }
  const double t = now();
  for (auto it = visuals.begin(); it != visuals.end();) {
    if (it->second.seenInUpdate == stamp || it->second.keepUntil > t) {
      ++it;
      continue;
    }
    remove(it->second, ctx);
    it = visuals.erase(it);
  }
}

void GroundDropFx::place(GroundDropVisual& v, const DropContext& ctx) {
  // 1. Height.
  std::optional<float> ground = ctx.height ? ctx.height(v.x, v.z, v.baseY) : std::nullopt;
  if (ground) {
    v.y = *ground;
    v.heightResolved = true;
  } else {
    v.y = v.baseY;
    v.heightResolved = false;
  }
  // 2.
  const Matrix w = worldMatrix(v);
  // 3. Model.
  if (ctx.actors) {
    if (v.prop != 0) {
      ctx.actors->setPropMatrix(v.prop, w);
    } else {
      v.prop = ctx.actors->addProp(v.model + ".vca");
      if (v.prop != 0) ctx.actors->setPropMatrix(v.prop, w);
    }
  }
  // 4. Effects.
  if (!ctx.effects) return;
  auto list = effectsByModel.find(v.model);
  if (list == effectsByModel.end()) {
    v.effectsDone = true;
    return;
  }
  if (v.effectsDone) {
    size_t handle = 0;
    for (const GroundDropEffect& e : list->second) {
      if (e.disabled) continue;
      if (handle < v.effects.size()) {
        ctx.effects->setTransform(static_cast<uint32_t>(v.effects[handle]), multiply(w, localMatrix(e)));
      }
      ++handle;
    }
    return;
  }
  if (v.attempts >= kEffectTriesBeforeSlowRetry) {
    const double t = now();
    if (t < v.nextRetryAt) return;
    v.nextRetryAt = t + kSlowRetrySeconds;
  }
  if (v.attempts == kEffectTriesBeforeSlowRetry) {
    for (const GroundDropEffect& e : list->second) {
      logPrint(kLogWarn, kDropTag, "ground drop %s: effect %s not started yet (id %u), retrying",
               v.model.c_str(), e.name.c_str(), static_cast<unsigned>(ctx.effects->resolve(e.name)));
    }
  }
  ++v.attempts;
  if (list->second.empty()) {
    v.effectsDone = true;
    return;
  }
  std::vector<int> handles;
  bool all = true;
  for (const GroundDropEffect& e : list->second) {
    if (e.disabled) continue;
    const uint32_t handle = ctx.effects->play(e.name, multiply(w, localMatrix(e)), dropPlayParams());
    if (handle == 0) {
      all = false;
    } else {
      handles.push_back(static_cast<int>(handle));
    }
  }
  if (all) {
    v.effects = std::move(handles);
    v.effectsDone = true;
  } else {
    for (const int handle : handles) ctx.effects->stop(static_cast<uint32_t>(handle));
  }
}

void GroundDropFx::remove(GroundDropVisual& v, const DropContext& ctx) {
  if (ctx.actors && v.prop != 0) ctx.actors->removeProp(v.prop);
  if (ctx.effects) {
    for (const int handle : v.effects) ctx.effects->stop(static_cast<uint32_t>(handle));
  }
  v.prop = 0;
  v.effects.clear();
}

void GroundDropFx::keepFor(uint64_t dropId, double seconds) {
  auto it = visuals.find(dropId);
  if (it != visuals.end()) it->second.keepUntil = now() + seconds;
}

bool GroundDropFx::visualPosition(uint64_t dropId, float& x, float& y, float& z) const {
  auto it = visuals.find(dropId);
  if (it == visuals.end() || it->second.noModel) return false;
  x = it->second.x;
  y = it->second.y;
  z = it->second.z;
  return true;
}

void GroundDropFx::clear(const DropContext& ctx) {
  for (auto& [id, visual] : visuals) remove(visual, ctx);
  visuals.clear();
}

}  // namespace vantrel_app
