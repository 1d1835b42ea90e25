// The friends list (CommunityChanged) and the quest list (QuestChanged) arrive
// in full once and then as deltas: one friend going on or off line, or quests
// removed and upserted against a numbered version of the list. The models that
// read these messages understand only whole lists, so the game session passes
// every such payload through this cache first: it keeps the last whole lists
// and turns a delta into a complete message text, which the session then
// handles in place of the delta. Main thread only; nothing here logs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace vantrel::game {

class DeltaMergeCache {
 public:
  int64_t questsVersion = -1;  // -1: no list held
  std::vector<net::Json> quests;
  std::optional<net::Json> community;  // the last whole message with a "friends" array

  // A CommunityChanged payload: a "friendStatus" delta becomes the whole
  // message (with the delta's "reason"); a whole list is remembered. Nothing
  // comes back when there is nothing to merge.
  std::optional<std::string> mergeCommunity(std::string_view text);
  // A QuestChanged payload: a "questsDelta" against the held version becomes
  // the message with the whole "quests" list; a whole versioned list is
  // remembered.
  std::optional<std::string> mergeQuests(std::string_view text);
  void reset();
};

}  // namespace vantrel::game
