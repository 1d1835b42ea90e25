// The models the world flows keep for the interface: the requests the
// interface queues for the server, the sixteen feature configurations, the
// request inbox, the daily login status, the battle-royale match flag, the
// exchange, stall and prison states and the fortress and collection data the
// window rules read. The world flows own one; the UI reads it through its
// window host.
//
// FIXME: only the fields the window framework and the window rules read exist
// so far; the flows' own upkeep of them comes with the world flows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/json.h"
#include "game/features/battle_royale.h"
#include "game/intents/intent.h"
#include "game/model/social/exchange_stall.h"
#include "game/model/social/request_inbox.h"

namespace vantrel::game {

// One feature configuration as the server sent it.
struct ActivitySlot {
  bool set = false;
  net::Json value;
};

struct WorldActivityStore {
  static constexpr size_t kSlots = 16;
  std::array<ActivitySlot, kSlots> slots;  // entry 10: the collection book
  // Collection events: the window flags, the event counter and its flagged
  // bit, and the last event as it came.
  bool collectionWindowWanted = false;
  bool collectionPanelWanted = false;
  int32_t collectionEventCounter = 0;
  bool collectionEventFlagged = false;
  net::Json lastCollectionEvent;
};

struct DailyLoginModel {
  bool received = false;  // a status has arrived
  bool claimedToday = false;
  int32_t minLevel = 30;
};

struct PrisonState {
  bool jailed = false;
  int32_t jailTime = 0;
};

struct FortressWarState {
  bool hasStructures = false;  // fortress view data has arrived
  net::Json structures;        // object with the array member "structures"
};

struct FlowModels {
  WorldActivityStore activityStore;
  std::vector<Intent> outgoingIntents;  // handed to the game state in order once per frame
  RequestInbox requests;
  DailyLoginModel dailyLogin;
  BattleRoyaleModel battleRoyale;
  ExchangeModel exchange;
  StallModel stall;
  PrisonState prison;
  FortressWarState fortressWar;
};

}  // namespace vantrel::game
