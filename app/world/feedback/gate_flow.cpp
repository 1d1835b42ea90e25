#include "app/world/feedback/gate_flow.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/data/npc_names.h"
#include "game/text/formatting.h"
#include "game/travel/teleport_requests.h"

namespace vantrel_app {

namespace game = vantrel::game;

namespace {

// The board's cost column: a non-positive cost reads 0.
std::string goldText(int32_t cost) {
  return game::formatThousands(cost > 0 ? static_cast<uint64_t>(cost) : 0) + " Gold";
}

double horizontalDistance(double ax, double az, double bx, double bz) {
  return std::hypot(ax - bx, az - bz);
}

double interactionRange(const game::GateTarget& t) {
  return game::interactionKeepRange(t.isNpcGate ? &t.spawn : nullptr);
}

}  // namespace

void GateFlow::reset() {
  targets_.clear();
  trigger_.reset();
  lastRegion_ = -1;
  built_ = false;
  gateCount_ = 0;
  clearApproach();
}

void GateFlow::rebuild() {
  const int region = env_.currentRegion ? env_.currentRegion() : 0;
  // The area test reads any non-zero id as a cave, so the field goes in as 0.
  const int32_t area = game::isCaveRegion(region) ? region : 0;
  targets_ = game::gateTargets(*env_.gates, area, env_.localToWorld);
  lastRegion_ = region;
  gateCount_ = env_.gates->points.size();
  built_ = true;
  clearApproach();
  trigger_.reset();
}

void GateFlow::update() {
  if (pending_ && env_.now && env_.now() > pendingDeadline_) {
    pending_ = false;
    std::function<void()> fallback = std::move(fallback_);
    fallback_ = nullptr;
    if (fallback) fallback();
  }
  if (!env_.gates || env_.gates->points.empty() || !env_.position || !env_.localToWorld) return;

  const int region = env_.currentRegion ? env_.currentRegion() : 0;
  if (!built_ || region != lastRegion_ || env_.gates->points.size() != gateCount_) rebuild();

  game::GatePlayer player;
  env_.position(player.x, player.y, player.z);
  player.hasHeight = true;
  const bool dead = env_.isDead && env_.isDead();
  const bool teleporting = env_.teleportInProgress && env_.teleportInProgress();
  if (const GateTarget* entered = trigger_.step(&player, dead, teleporting, &targets_)) {
    const GateTarget copy = *entered;
    enterGate(copy);
  }

  if (!approach_.approaching) return;
  const bool valid = approach_.targetIndex >= 0 && approach_.targetIndex < static_cast<int>(targets_.size());
  const bool sameCommand = !env_.commandSerial || env_.commandSerial() == approach_.approachSerial;
  const bool inTime = !env_.now || env_.now() <= approach_.deadline;
  if (!valid || !sameCommand || !inTime) {
    clearApproach();
    return;
  }
  double x = player.x, z = player.z;
  if (env_.predictedPosition) env_.predictedPosition(x, z);
  const GateTarget& target = targets_[approach_.targetIndex];
  if (horizontalDistance(x, z, target.x, target.z) <= interactionRange(target)) {
    const GateTarget copy = target;
    clearApproach();
    openConversation(copy);
  }
}

std::vector<game::GateDestination> GateFlow::destinations(const TeleportPoint& point) {
  std::vector<GateDestination> list;
  if (!env_.gates) return list;
  list = game::gateDestinations(*env_.gates, point, env_.pointName, env_.pointAllowed);
  applyTombEntrances(point, list);
  return list;
}

std::vector<game::GateDestination> GateFlow::menuDestinations(const TeleportPoint& point) {
  std::vector<GateDestination> list = game::gateDestinations(*env_.gates, point, {}, env_.pointAllowed);
  applyTombEntrances(point, list);
  return list;
}

void GateFlow::applyTombEntrances(const TeleportPoint& point, std::vector<GateDestination>& list) {
  if (!game::isPharaohTombGate(point)) return;
  const int j = job();
  const game::PharaohTombRules rules = env_.tombRules ? env_.tombRules() : game::PharaohTombRules{};
  game::filterPharaohTombDestinations(list, point, j, rules);
  if (j <= 0) return;
  const std::string key = "ui.CUSTOM_PHARAOH_ENTRY_" + std::to_string(j);
  std::string label = env_.uiText ? env_.uiText(key) : std::string();
  if (label.empty() || label == key) label = j == 2 ? "Thief Entrance" : j == 1 ? "Trader Entrance" : "Hunter Entrance";
  for (GateDestination& d : list) d.label = label;
}

std::string GateFlow::tombNoticeKey() const { return game::pharaohEntranceErrorKey(job()); }

void GateFlow::enterGate(const GateTarget& target) {
  if (!target.gate) return;
  if (env_.talkWindowOpen && env_.talkWindowOpen()) return;
  if (env_.teleportInProgress && env_.teleportInProgress()) return;
  const bool walkIn = game::isWalkInTarget(target);
  if (target.isNpcGate && !walkIn) return;
  const TeleportPoint& point = *target.gate;
  const bool desktop = env_.desktopUi && env_.desktopUi();

  if (game::isPharaohTombGate(point)) {
    if (desktop) return;
    const std::vector<GateDestination> list = destinations(point);
    if (!list.empty()) {
      showConfirm(&target, point, list);
    } else if (env_.notice) {
      env_.notice(tombNoticeKey());
    }
    return;
  }

  const std::vector<GateDestination> list = destinations(point);
  if (list.empty()) return;
  if (desktop) {
    if (!walkIn) return;
    if (list.size() == 1 && list[0].fee <= 0) {
      teleportTo(list[0], 0);
      return;
    }
    if (!target.isPortal) return;  // only automatic gates go on to a choice
  }
  if (list.size() >= 2) {
    offerDestinations(point);
  } else {
    showConfirm(&target, point, list);
  }
}

bool GateFlow::tapTarget(int index) {
  if (index < 0 || index >= static_cast<int>(targets_.size()) || !env_.position) return false;
  const GateTarget target = targets_[index];
  if (!target.gate || target.isPortal) return false;
  clearApproach();
  approach_.targetIndex = index;
  if (target.isNpcGate) {
    approachNpc(target);
    return true;
  }
  double x = 0, y = 0, z = 0;
  env_.position(x, y, z);
  if (const auto walk = game::approachPoint(x, z, target.x, target.z, target.gate->radius, 0)) {
    clearApproach();
    if (env_.walkTo && env_.walkTo(walk->x, walk->z)) return true;  // the walk-in trigger takes over
  }
  clearApproach();
  openConversation(target);
  return true;
}

void GateFlow::approachNpc(const GateTarget& target) {
  double x = 0, y = 0, z = 0;
  env_.position(x, y, z);
  double px = x, pz = z;
  if (env_.predictedPosition) env_.predictedPosition(px, pz);
  const double range = interactionRange(target);
  if (horizontalDistance(px, pz, target.x, target.z) <= range) {
    clearApproach();
    openConversation(target);
    return;
  }
  const auto walk = game::approachPoint(x, z, target.x, target.z, range, range - 60);
  if (walk && env_.walkTo && env_.walkTo(walk->x, walk->z)) {
    approach_.approaching = true;
    approach_.approachSerial = env_.commandSerial ? env_.commandSerial() : 0;
    approach_.deadline = nowSeconds() + kApproachSeconds;
    return;
  }
  clearApproach();
  openConversation(target);
}

void GateFlow::openConversation(const GateTarget& target) {
  if (!target.gate) return;
  if (env_.talkWindowOpen && env_.talkWindowOpen()) return;
  continueAtGate(target);
}

void GateFlow::continueAtGate(const GateTarget& target) {
  const TeleportPoint& point = *target.gate;
  const std::vector<GateDestination> list = destinations(point);
  if (list.empty()) return;
  if (target.isNpcGate && env_.talkToGateNpc) {
    env_.talkToGateNpc(point.id, game::spawnNpcCode(target.spawn));
    return;
  }
  if (list.size() >= 2) {
    offerDestinations(point);
  } else {
    showConfirm(&target, point, list);
  }
}

void GateFlow::offerDestinations(const TeleportPoint& point) {
  if (!env_.gates || !env_.openGateBoard) return;
  const std::vector<GateDestination> list = destinations(point);
  if (list.empty()) return;
  if (list.size() == 1) {
    showConfirm(nullptr, point, list);
    return;
  }
  GateBoardRequest request;
  std::vector<std::string> ids;
  for (const GateDestination& d : list) {
    GateBoardRow row;
    row.name = d.label;
    row.costText = goldText(d.fee);
    if (d.gate) {
      row.detail = d.gate->gpText2;
      row.code = d.gate->code;
    }
    request.rows.push_back(std::move(row));
    ids.push_back(d.gate ? d.gate->id : std::string());
  }
  request.canDesignate = game::isTownGate(point);
  request.choose = [this, list, ids](int i) {
    if (i >= 0 && i < static_cast<int>(list.size())) teleportLater(list[i], ids[i], 0);
  };
  const std::string pointId = point.id;
  request.designate = [this, pointId] {
    if (!env_.gates) return;
    if (const TeleportPoint* p = env_.gates->find(pointId)) designateReturnPoint(*p);
  };
  env_.openGateBoard(request);
}

void GateFlow::showConfirm(const GateTarget*, const TeleportPoint&, const std::vector<GateDestination>& list) {
  if (list.empty() || !env_.ask) return;
  const GateDestination& first = list[0];
  std::string question;
  if (first.toResurrectPoint) {
    question = env_.text ? env_.text("UIIT_CTL_TELEPORT_TO_RESURRECT_POS") : std::string();
  } else {
    const std::string format =
        env_.text ? env_.text(first.fee != 0 ? "UIIT_CTL_TELEPORT_RESULT" : "UIIT_CTL_TELEPORT_FREE_RESULT")
                  : std::string();
    if (!format.empty()) question = first.plainLabel ? first.label : game::fillGateMessage(format, first.label, first.fee);
  }
  if (question.empty()) return;
  const GateDestination kept = first;
  const std::string id = first.gate ? first.gate->id : std::string();
  env_.ask(question, [this, kept, id](bool yes) {
    if (yes) teleportLater(kept, id, 0);
  });
}

void GateFlow::teleportLater(GateDestination d, const std::string& pointId, int rentJob) {
  if (d.gate) {
    d.gate = env_.gates ? env_.gates->find(pointId) : nullptr;
    if (!d.gate) return;  // the point is gone with a reload of the gate data
  }
  teleportTo(d, rentJob);
}

void GateFlow::teleportTo(const GateDestination& d, int rentJob) {
  if (!env_.submit) return;
  const int level = env_.characterLevel ? env_.characterLevel() : 0;
  if (game::isOutsideLevelRange(level, d.minLevel, d.maxLevel)) {
    if (env_.notice) env_.notice("UIIT_MSG_INTERACTION_FAIL_OUT_OF_REQUIRED_LEVEL_FOR_TELEPORT");
    return;
  }
  const bool transportRoute = !d.toResurrectPoint && d.gate && game::isTransportRoute(d.sourceCode, d.gate->code);
  if (!transportRoute && env_.movingQuestBlocks && env_.movingQuestBlocks()) return;
  const std::string destinationId = d.toResurrectPoint ? std::string("return-point") : (d.gate ? d.gate->id : "");
  env_.submit(game::intents::teleport(d.sourceName, destinationId, rentJob));
  if (env_.notice) env_.notice("UIIT_STT_TELEPORTING");
}

std::vector<std::string> GateFlow::destinationLabels(const TeleportPoint& point) {
  std::vector<std::string> labels;
  if (!env_.gates || !env_.text) return labels;
  const std::string costFormat = env_.text("UIIT_CTL_TELEPORT_RESULT");
  const std::string freeFormat = env_.text("UIIT_CTL_TELEPORT_FREE_RESULT");
  const std::vector<GateDestination> list = menuDestinations(point);
  if (list.empty() && game::isPharaohTombGate(point) && env_.notice) env_.notice(tombNoticeKey());
  for (const GateDestination& d : list) {
    if (d.toResurrectPoint) {
      labels.push_back(env_.text("UIIT_CTL_TELEPORT_TO_RESURRECT_POS"));
    } else if (d.plainLabel) {
      labels.push_back(d.label);
    } else {
      labels.push_back(game::fillGateMessage(d.fee != 0 ? costFormat : freeFormat, std::string(), d.fee));
    }
  }
  return labels;
}

void GateFlow::chooseDestination(const TeleportPoint& point, int index) {
  if (!env_.gates) return;
  const std::vector<GateDestination> list = menuDestinations(point);
  if (index >= 0 && index < static_cast<int>(list.size())) teleportTo(list[index], 0);
}

void GateFlow::designateReturnPoint(const TeleportPoint& point) {
  if (!game::isTownGate(point) || !env_.ask || !env_.text) return;
  std::string current = env_.text("UIIT_MSG_MSGBOX_SETREBIRTH_CURPOS");
  const std::string confirm = env_.text("UIIT_MSG_MSGBOX_SETREBIRTH_ASKCERTIFY");
  if (current.empty() || confirm.empty()) return;
  const std::string& place = game::pointDisplayName(point).empty() ? point.code : game::pointDisplayName(point);
  if (current.size() >= 2) {
    const size_t at = current.find("%s");
    if (at != std::string::npos) current.replace(at, 2, place);
  }
  const std::string sourceId = point.id;
  env_.ask(current + "\n" + confirm, [this, sourceId](bool yes) {
    if (yes && env_.submit) env_.submit(game::intents::teleport(sourceId, "designate-return-point", 0));
  });
}

void GateFlow::addTapShapes(std::vector<TapShape>& out) const {
  for (size_t i = 0; i < targets_.size(); ++i) {
    const GateTarget& t = targets_[i];
    if (!t.gate || t.isPortal) continue;
    double base = t.y;
    if (env_.groundHeight) {
      const float h = env_.groundHeight(static_cast<float>(t.x), static_cast<float>(t.z));
      if (h > -1000.0f) base = h;
    }
    TapShape shape;
    shape.kind = TapShape::Kind::Gate;
    shape.index = static_cast<int>(i);
    shape.x = t.x;
    shape.z = t.z;
    if (t.isNpcGate) {
      const game::InteractionRanges bounds = game::interactionRanges(&t.spawn);
      shape.form = TapShape::Form::Cylinder;
      shape.y = base;
      shape.radius = bounds.nearRange;
      shape.height = bounds.farRange;
    } else {
      shape.form = TapShape::Form::Sphere;
      shape.y = base + 20.0;
      shape.radius = 22.0;
    }
    out.push_back(shape);
  }
}

void GateFlow::onJobCaveStatus(const vantrel::net::Json* json) {
  if (!pending_) return;
  pending_ = false;
  std::function<void()> fallback = std::move(fallback_);
  fallback_ = nullptr;
  game::JobCaveStatus status;
  if (json && game::readJobCaveStatus(*json, status) && env_.openJobCaveGate) {
    JobCaveGateOpen open;
    open.status = status;
    open.currentJob = job();
    for (int kind = 1; kind <= 3; ++kind) open.jobLevels[kind] = env_.jobLevel ? std::max(1, env_.jobLevel(kind)) : 1;
    const std::string cave = caveCode_;
    open.enter = [this, cave](int side, int rentJob) { enterJobCave(cave, side, rentJob); };
    env_.openJobCaveGate(open);
    return;
  }
  if (fallback) fallback();
}

void GateFlow::enterJobCave(const std::string& caveCode, int side, int rentJob) {
  if (!env_.gates) return;
  const TeleportPoint* cave = env_.gates->find(caveCode);
  if (!cave) return;
  const std::string targetId = side == 2 ? "174" : "173";
  if (rentJob == 0) {
    const std::vector<GateDestination> list = destinations(*cave);
    if (!list.empty()) {
      const auto it = std::find_if(list.begin(), list.end(),
                                   [&](const GateDestination& d) { return d.gate && d.gate->id == targetId; });
      teleportTo(it != list.end() ? *it : list[0], 0);
      return;
    }
  }
  const TeleportPoint* target = env_.gates->find(targetId);
  if (!target) return;
  GateDestination d;
  d.gate = target;
  d.sourceName = cave->id;
  d.sourceCode = cave->code;
  d.minLevel = env_.tombRules ? env_.tombRules().minLevel : 0;
  teleportTo(d, rentJob);
}

}  // namespace vantrel_app
