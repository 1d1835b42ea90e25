#include "app/world/combat_setup_rules.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/text.h"
#include "game/features/battle_royale.h"

namespace vantrel_app {

namespace {

constexpr char kActionFailedEnglish[] = "This action could not be completed.";

bool isSiegeErrorCode(const std::string& code) {
  constexpr size_t kPrefix = 10;  // "SIEGE_ERR_"
  if (code.size() != kPrefix + 4 || code.compare(0, kPrefix, "SIEGE_ERR_") != 0) return false;
  // The controller writes the number as four hex digits ("SIEGE_ERR_%04X").
  for (size_t i = kPrefix; i < code.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(code[i]))) return false;
  return true;
}

// A looked-up text that is really there: not empty and not the key itself.
bool present(const std::string& text, const std::string& key) {
  return !text.empty() && text != key;
}

bool endsWith(const std::string& text, const char* tail) {
  const std::string t(tail);
  return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

CombatNoticeRoute routeCombatNotice(const std::string& code,
                                    const std::function<std::string(const std::string&)>& lookup,
                                    const std::function<std::string(uint32_t)>& fortressKey) {
  CombatNoticeRoute route;
  if (code.compare(0, 14, "BATTLE_ROYALE_") == 0) {
    // The English message is itself the key of its translation.
    const std::string message = vantrel::game::battleRoyaleMessage(code);
    if (message.empty()) return route;
    const std::string text = lookup("pt." + message);
    route.kind = CombatNoticeRoute::System;
    route.text = present(text, "pt." + message) ? text : message;
    return route;
  }
  if (isSiegeErrorCode(code)) {
    const auto number = static_cast<uint32_t>(std::stoul(code.substr(10), nullptr, 16));
    const std::string key = fortressKey ? fortressKey(number) : std::string();
    if (!key.empty()) {
      const std::string text = lookup("ui." + key);
      if (present(text, "ui." + key)) {
        route.kind = CombatNoticeRoute::Keyed;
        route.key = key;
        route.text = text;
        return route;
      }
    }
    const std::string failed = lookup("sess.action_failed");
    route.kind = CombatNoticeRoute::System;
    route.text = present(failed, "sess.action_failed") ? failed : kActionFailedEnglish;
    return route;
  }
  route.kind = CombatNoticeRoute::Keyed;
  route.key = code;
  route.text = lookup("ui." + code);
  return route;
}

std::string pkConfirmText(const std::string& text, const std::string& name) {
  std::string out = text;
  const size_t slot = out.find("%s");
  if (out.size() > 1 && slot != std::string::npos) out.replace(slot, 2, name);
  return out;
}

bool useSeasonModel(const std::string& season, const std::string& code) {
  return season == "christmas" && code.size() > 12 && code.compare(0, 13, "MOB_EV_WINTER") == 0;
}

int siegeErrorCode(const SiegeQuery& q) {
  if (!q.found) return 0;
  if (q.kind == "player") return q.guildRelation == 1 ? 0x303C : 0;
  if (q.kind != "mob") return 0;
  int result = q.friendlyMob ? 0x303C : 0;
  if (!q.hasRecord) return result;
  if (q.typeIds[0] != 1 || q.typeIds[1] != 2 || q.typeIds[2] != 5) return result;
  if (!q.guildContextActive) return 0x3041;
  if (!q.bySkill) return 0x3006;
  switch (q.typeIds[3]) {
    case 5:
      if (q.friendlyMob) return 0x303E;
      return endsWith(q.code, "_00") ? 0x3044 : 0;
    case 3:
      if (q.structState != 0) return 0x3042;
      break;
    default:
      break;
  }
  return q.friendlyMob ? 0x303F : 0;
}

void regionToWorld(double region, double x, double z, int originX, int originZ, double& outX, double& outZ) {
  outX = x;
  outZ = z;
  if (!std::isfinite(region) || region < 0.0 || region > 65535.0) return;
  const auto id = vantrel::saturatingCast<uint32_t>(region);
  if ((id & 0x8000u) != 0) return;
  outX = (static_cast<int>(id & 0xFFu) - originX) * 1920.0 + x;
  outZ = (static_cast<int>((id >> 8) & 0xFFu) - originZ) * 1920.0 + z;
}

SkillApproach skillApproach(double reachA, double reachB, double dy) {
  double a = reachA, b = reachB;
  if (dy > 0.0) {
    a = std::sqrt(std::max(a * a - dy * dy, 0.0));
    b = std::sqrt(std::max(b * b - dy * dy, 0.0));
  }
  SkillApproach out;
  out.stop = std::max(a - 4.0, 0.0);
  out.hold = std::max(std::min(out.stop - 4.0, b), 0.0);
  return out;
}

std::array<double, 2> pullToReach(double ownX, double ownZ, double x, double z, double reach) {
  if (!(reach > 0.0) || !std::isfinite(ownX) || !std::isfinite(ownZ)) return {x, z};
  const double d = std::hypot(x - ownX, z - ownZ);
  if (!(d > reach)) return {x, z};
  const double f = reach / d;
  return {ownX + (x - ownX) * f, ownZ + (z - ownZ) * f};
}

std::optional<std::array<double, 2>> groundPointAhead(double ownX, double ownZ, double yaw, double reach) {
  const double dx = std::sin(yaw), dz = std::cos(yaw);
  if (!std::isfinite(ownX) || !std::isfinite(ownZ) || !(std::hypot(dx, dz) >= 1e-6)) return std::nullopt;
  const double distance = reach > 0.0 && reach < 500.0 ? reach : 500.0;
  return std::array<double, 2>{ownX + dx * distance, ownZ + dz * distance};
}

bool looseOnScreen(const std::array<float, 16>& view, const std::array<float, 16>& proj, double width,
                   double height, double x, double y, double z) {
  if (width < 1.0 || height < 1.0) return true;
  const double p[4] = {x, y + 10.0, z, 1.0};
  double eye[4] = {0, 0, 0, 0};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) eye[r] += view[c * 4 + r] * p[c];
  double clip[4] = {0, 0, 0, 0};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) clip[r] += proj[c * 4 + r] * eye[c];
  if (!(clip[3] > 0.0001)) return false;
  const double sx = (clip[0] / clip[3] * 0.5 + 0.5) * width;
  const double sy = (1.0 - (clip[1] / clip[3] * 0.5 + 0.5)) * height;
  return sx > -0.6 * width && sx < 1.6 * width && sy > -0.6 * height && sy < 1.6 * height;
}

std::string gateDepthKey(const std::string& code, double x, double z, int side) {
  char tail[64];
  std::snprintf(tail, sizeof tail, ":%ld:%ld:%d",
                static_cast<long>(vantrel::saturatingCast<long>(std::round(x))),
                static_cast<long>(vantrel::saturatingCast<long>(std::round(z))), side);
  return code + tail;
}

}  // namespace vantrel_app
