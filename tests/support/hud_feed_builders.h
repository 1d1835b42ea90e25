// Builders of the HUD event feed's inputs as the game session makes them: a
// combat event list from event objects and a snapshot batch from actor
// snapshot objects, each written as JSON text and read through the session's
// own parsers. Header-only: the test program links the game and app layers.
#pragma once

#include <initializer_list>
#include <string>

#include "app/session/world_feed.h"
#include "core/net/proto/records.h"
#include "game/combat/combat_events.h"

namespace vantrel::test {

// {"serverTick": tick, "events": [events...]} read by parseCombatBatch.
inline vantrel::game::CombatEventList combatEventList(double tick,
                                                      std::initializer_list<std::string> events) {
  std::string text = "{\"serverTick\":" + std::to_string(tick) + ",\"events\":[";
  bool first = true;
  for (const std::string& e : events) {
    if (!first) text += ",";
    text += e;
    first = false;
  }
  text += "]}";
  vantrel::game::CombatEventList list;
  vantrel::game::parseCombatBatch(text, list);
  return list;
}

// A batch of actor snapshots, each object read by the actor snapshot decoder;
// objects that do not decode are left out.
inline vantrel_app::SnapshotMsg snapshotBatch(double tick, double receivedAt,
                                              std::initializer_list<std::string> actors) {
  vantrel_app::SnapshotMsg msg;
  msg.tick = tick;
  msg.receivedAt = receivedAt;
  msg.hasActors = true;
  for (const std::string& a : actors) {
    vantrel::net::proto::ActorSnapshot snapshot{};
    if (vantrel::net::proto::decode(a, snapshot)) msg.actors.push_back(std::move(snapshot));
  }
  return msg;
}

}  // namespace vantrel::test
