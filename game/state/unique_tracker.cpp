#include "game/state/unique_tracker.h"

#include <cmath>

#include "game/social/json_read.h"

namespace vantrel::game {
namespace sj = social_json;

void UniqueTracker::apply(const net::Json& msg, double nowMs) {
  const net::Json* list = sj::member(msg, "uniques");
  if (!list || list->type != net::Json::Type::Array) return;
  uniques.clear();
  for (const net::Json& e : list->arrayValue) {
    UniqueInfo info;
    info.codeName = sj::text(sj::member(e, "codeName"));
    if (info.codeName.empty()) continue;
    const net::Json* status = sj::member(e, "status");
    if (sj::isString(status)) {
      if (status->stringValue == "alive") info.status = UniqueAlive;
      else if (status->stringValue == "dead") info.status = UniqueDead;
    }
    info.appearedAt = sj::number(sj::member(e, "appearedAt"), -1);
    info.killedAt = sj::number(sj::member(e, "killedAt"), -1);
    info.killer = sj::text(sj::member(e, "killer"));
    uniques.push_back(std::move(info));
  }
  channelId = sj::integer<int32_t>(sj::member(msg, "channelId"), 1);
  serverOffsetMs = 0;
  const net::Json* serverTime = sj::member(msg, "serverTimeMs");
  if (sj::isNumber(serverTime) && std::isfinite(serverTime->asDouble())) serverOffsetMs = serverTime->asDouble() - nowMs;
  received = true;
  ++changeCounter;
}

void UniqueTracker::reset() {
  uniques.clear();
  received = false;
  ++changeCounter;
}

}  // namespace vantrel::game
