// The rules of the world scene's way into the world and back, kept apart
// from the scene so that each can be checked on its own: the notice gate, the
// automatic character choice and creation, the connection's progress and the
// loading screen's take-down, the entry position, the time of day, the
// channel feed, the end of a session, the own entry of a snapshot, the weapon
// problems of the combat frame and the small server messages that reach
// scene code (move answers, world-map players, item-use sounds).
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/session/login_flow.h"
#include "core/json.h"

namespace vantrel::game {
class InventoryModel;
}

namespace vantrel_app {

// ---- Notice gate ----

// Whether the notice page holds the pre-world phase: an update-required
// (1) or maintenance (2) notice in phases 0 and 1, an announcement (3) only
// in phase 1 while the login flow is idle and the player has not answered it.
bool noticePageWanted(int kind, int phase, int loginState, bool acknowledged);
// The update button is shown for kind 1 with an https address; OK for every kind but 1.
bool noticeUpdateButtonShown(int kind, const std::string& address);
// "rc-update" opens only an https address of at least 8 characters.
bool noticeAddressOpenable(const std::string& address);

// ---- Characters ----

// The character a resumed session enters with: the remembered one when it is
// not pending deletion, else the first that is not; null for none.
const LoginFlow::Character* resumeCharacter(const LoginFlow::Snapshot& snapshot);
// The automatic character: the last one named exactly `name` and not pending
// deletion; index 0 when none matches or the name is empty.
size_t autoCharacterIndex(const std::vector<LoginFlow::Character>& roster, const std::string& name);
// The automatic creation's fields, keys in order: "name" ("Nat" and the whole
// seconds modulo 10000), "refCharId" 1907, "charScale" 34, the first class
// of race 0's first protector and weapon codes and its id; none without such
// a class.
std::optional<vantrel::net::Json> autoCreateFields(const std::vector<LoginFlow::ClassOption>& classes,
                                                   double steadySeconds);

// ---- Connection progress ----

struct ConnectProgressInputs {
  std::string status;  // the session's status text
  bool transfer = false;
  bool inWorldPhase = false;  // phase 4
  bool worldLoaded = false;
  uint64_t downloadDone = 0;
  uint64_t downloadTotal = 0;
  int regionsNeeded = 0;
  int regionsLoaded = 0;
  int regionsInFlight = 0;
  bool areaComplete = false;
};
float connectProgressOf(const ConnectProgressInputs& in);

// The asset groups the loading screen waits for, with their missing bytes
// when first awaited.
struct AwaitedGroups {
  std::map<std::string, int64_t> groups;
  int progressCounter = 0;
  // While the loading screen is shown a group is added once (its first count
  // stays); while it is not, the list is emptied.
  void note(const std::string& group, int64_t missingBytes, bool loadingShown);
  // Bytes awaited and bytes since fetched, from each group's missing bytes now.
  void bytes(const std::function<int64_t(const std::string&)>& missingNow, uint64_t& done,
             uint64_t& total) const;
};

// ---- Loading screen take-down ----

struct LoadingInputs {
  double now = 0.0;
  double connectStartedAt = 0.0;
  double lastProgressAt = -1e9;  // the last download progress
  bool transfer = false;
  bool ready = false;  // area, caves and actors ready
};

// The steps of taking the loading screen down: two frames and 0.06 s (or 2 s)
// at full progress, then a 0.29 s fade. A screen that never reports ready
// comes down after 25 s without download progress (40 s in a transfer, 240 s
// while downloads keep progressing).
class LoadingTakedown {
 public:
  enum class Step {
    Waiting,      // not ready and not capped
    ShowFull,     // the first ready frame: progress 1, empty note
    Holding,      // counting frames at full progress
    FadeStarted,  // the fade-out began
    Fading,
    Hidden,  // the screen is down: milestones, report, release
  };
  Step step(const LoadingInputs& in);
  // When `step` returned Hidden: the cap milestone it came down by, or empty.
  const std::string& capMilestone() const { return cap_; }
  void reset();

  double readySince = 0.0;
  double hideStart = 0.0;
  int frames = 0;

 private:
  std::string cap_;
  bool capped_ = false;
};

// ---- World entry and regions ----

constexpr double kRegionSize = 1920.0;
constexpr uint32_t kCaveBit = 0x8000;

// Scene coordinates of a region-local position: a field region moves by its
// offset from the origin region; a cave's coordinates are scene coordinates.
void scenePositionOf(uint32_t regionId, int originX, int originZ, double& x, double& z);

// The time of day of the server clock: a 30-minute day, 0.5 when not finite.
double dayPhaseOfServerMs(double ms);
// The value of "debug.vantrel.tod" clamped to 0..1; none when the text is empty.
std::optional<double> dayPhaseOverride(const std::string& text);

// The start message: backslash-n, line breaks, tabs and spaces as single
// spaces, no leading or trailing space.
std::string startMessageText(const std::string& text);

// ---- Channel feed ----

struct ChannelFeedRow {
  int32_t id = 0;
  std::string name;
  std::string status;
  bool operator<(const ChannelFeedRow& o) const { return id < o.id; }
};
// Channels 1 to 16, the first of each number, sorted.
std::vector<ChannelFeedRow> channelFeedRows(const std::vector<LoginFlow::Channel>& channels);
// The lock reason the feed shows: the two known words, else empty.
std::string channelLockReason(const std::string& sessionLock, bool eventRunning);

// ---- End of a session ----

struct SessionEndAction {
  enum Kind { ReturnToLogin, LeaveWorld } kind = ReturnToLogin;
  std::string textKey;       // ReturnToLogin: the title page's text key ("" none)
  bool errorNotice = false;  // LeaveWorld: post "Error" and the message
};
// What the scene does when the session ended with `reason` and `message`;
// `clientTooOld` is set by an "APK_UPDATE_REQUIRED" reason and kept.
SessionEndAction sessionEndAction(const std::string& reason, const std::string& message, bool devLogin,
                                  bool uiUp, bool& clientTooOld);

// ---- Own entry of a snapshot ----

// Whether an absent optional field clears its flag: in a masked snapshot when
// the entry's mask has a bit of the group, else unless the slow fields were
// left out.
bool absentFieldClears(bool masked, uint16_t mask, uint16_t groupBits, bool slowOmitted);
// The streamer badge of a word: "twitch" 1, "tiktok" 2, "kick" 3, "youtube" 4,
// "supporter" 5, anything else 0.
int streamerBadge(const std::string* word);
// The own speed the server state reports for a motion word.
double ownMotionSpeed(const std::string& word, const double* walk, const double* run, bool riding,
                      bool doubleSpeed);

// ---- Combat frame ----

// "BROKEN_WEAPON", "NO_AMMO", "NO_BOLTS" or empty.
std::string weaponProblem(const vantrel::game::InventoryModel& inventory);

// ---- Monster skill table ----

using MonsterSkillTable = std::unordered_map<std::string, std::vector<uint32_t>>;
// Reads "code<TAB>id,id,..." lines into the table; a key read again replaces
// its list; lines without a tab are skipped.
void readMonsterSkills(std::string_view text, MonsterSkillTable& table);

// ---- Small server messages ----

struct MapPlayerMarker {
  int32_t entityId = 0;
  std::string name;
  bool bot = false;
  int32_t regionId = 0;
  double mapX = 0.0;
  double mapZ = 0.0;
  bool operator==(const MapPlayerMarker& o) const {
    return entityId == o.entityId && name == o.name && bot == o.bot && regionId == o.regionId &&
           mapX == o.mapX && mapZ == o.mapZ;
  }
};
// The markers of a "players" array; entries without a numeric id, region, x
// or z are skipped, and so is the own entity.
std::vector<MapPlayerMarker> parseMapPlayers(const vantrel::net::Json* players, int ownEntityId,
                                             double regionSize);

// The other players on the world map, from WorldMapPlayers batches (a full
// list may span several messages) and deltas.
class MapPlayerTracker {
 public:
  void onMessage(const std::string& json, int ownEntityId, double regionSize);
  const std::vector<MapPlayerMarker>& published() const { return published_; }
  bool haveFullList() const { return haveFull_; }
  // Called with the published list whenever it changes (the world map feed).
  std::function<void(const std::vector<MapPlayerMarker>&)> publish;

 private:
  std::vector<MapPlayerMarker> receiving_;
  std::vector<MapPlayerMarker> published_;
  double batchTick_ = 0.0;
  bool batchOpen_ = false;
  bool haveFull_ = false;
};

// The item-use sound cues of inventory and durability answers.
class SoundFeed {
 public:
  std::function<void(const std::string& cue, const std::string& detail)> cue;
  std::function<void(const std::string& actorKind, const std::string& cue)> playerCue;
  std::function<const vantrel::game::InventoryModel*()> inventory;
  std::set<std::string> pendingDrops;  // operation ids of sent drop intents

  // A sent DropItemIntent or DropGoldIntent: remember its operation id.
  void noteDropSent(const std::string& operationId);
  void onServerMessage(int opcode, const std::string& json);
};

}  // namespace vantrel_app
