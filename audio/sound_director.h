// The sound director: sound cues of the UI, the world and combat on top of the
// audio engine. Held by the world scene; no sound plays until audio starts.
// Until the audio engine is in, the director keeps the names of the cues it
// was asked for (the last few) and plays nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_engine.h"
#include "core/text.h"
#include "game/combat/combat_events.h"

namespace vantrel::game {
struct GameState;
}

namespace vantrel_app {

class WorldFlows;

// What the sound director needs of one frame, gathered by the world scene's
// sound step. Built fresh each frame; the director keeps a copy.
struct SoundFrame {
  float dt = 0.0f;
  // The own actor's and the ridden actor's current clip: type, time within the
  // clip (ms) and the times (ms) of the clip's sound events.
  bool ownClipValid = false;
  int32_t ownClipType = 0;
  float ownClipTimeMs = 0.0f;
  std::vector<int32_t> ownClipEvents;
  bool mountClipValid = false;
  int32_t mountClipType = 0;
  float mountClipTimeMs = 0.0f;
  std::vector<int32_t> mountClipEvents;
  bool inWorld = false;
  bool entering = false;
  double listener[3] = {0.0, 0.0, 0.0};
  float heading = 0.0f;  // the camera yaw
  bool ownMoving = false;
  bool ownFast = false;  // speed above 32
  bool ownDead = false;
  double ownSpeed = 0.0;
  int32_t regionX = 0;
  int32_t regionZ = 0;
  double timeOfDay = 0.5;
  float musicVolume = 0.6f;
  float effectVolume = 1.0f;
  float masterVolume = 1.0f;
  float environmentVolume = 1.0f;
  bool background = false;  // the background tick, or a paused scene
  const vantrel::game::GameState* gameState = nullptr;
  const WorldFlows* flowState = nullptr;
  std::string music;  // the frame's music override, empty for none
};

// What the sound director learns of an entity that sounds in combat.
struct SoundEntity {
  std::string kind;  // "player", "mob", ...
  std::string code;
  std::string name;
  double x = 0, y = 0, z = 0;
  float height = 0.0f;       // the actor's scaled height, 0 unknown
  std::string modelName;     // the actor table's model row, when found
  std::string packageName;   // its package file, lower case, without ".vca"
  int32_t attachmentId = 0;  // the actor's first attachment with an item
  bool hasAttachment = false;
  bool actorState = false;
};
using SoundEntityLookup = std::function<bool(int64_t id, SoundEntity& out)>;

class SoundDirector {
 public:
  static constexpr size_t kCuesKept = 32;

  // Joins the director's thread and stops the audio engine; nothing runs
  // before audio starts.
  void shutdown();

  // The button click ("SND_BUTTON_CLICK").
  void playClick();
  // "SND_WINDOW_OPEN" or "SND_WINDOW_CLOSE".
  void playWindow(bool open);
  // A named UI sound.
  void playUi(const std::string& name, const std::string& variant = "-", int value = 0);
  // The cues asked for so far, oldest first.
  const std::deque<std::string>& cues() const { return cues_; }

  // Takes the frame: the mixer volumes, the own and mount clip cues. The copy
  // stays readable as `frame()`.
  void update(const SoundFrame& frame);
  const SoundFrame& frame() const { return frame_; }
  int framesTaken() const { return framesTaken_; }
  // Plays the sound events of a clip lying after `fromMs` up to `toMs` for a
  // model and its sound set at a position; one cue "clip <model>/<set> <type>
  // <event ms>" each. Returns how many played.
  int playClipEvents(const std::string& model, const std::string& soundSet, int32_t clipType,
                     const std::vector<int32_t>& events, float fromMs, float toMs, const double* position);

  // What the director asks the world scene.
  struct WorldHooks {
    std::function<bool()> ownActorReady;
    std::function<bool(const std::string& skill)> skillHasSound;
    std::function<bool(int64_t entity)> isPlayer;
    std::function<bool(int64_t entity)> hasWeaponClips;
    std::function<int(int64_t, int64_t, const std::string&, const std::string&)> effectCue;
    std::function<void(int64_t entity, int foot)> footstep;
  };
  WorldHooks worldHooks;

  // A named sound at a world position, or without one.
  void playAt(const char* name, const float* position) {
    (void)position;
    cue(name ? name : "");
  }
  void play(const std::string& name) { cue(name); }
  // The own character's model and companion; "SND_COS_SUMMON" plays when the
  // companion newly comes out.
  void setOwnModel(const std::string& model) { ownModel = model; }
  void setCompanion(const std::string& code, bool out) {
    if (out && !companionOut && !code.empty()) cue("SND_COS_SUMMON");
    companionCode = code;
    companionOut = out;
  }
  // The own mount as the snapshots show it: "SND_COS_SUMMON" when the own
  // character starts riding or changes mount.
  void noteOwnMount(const std::string& code, bool riding) {
    if (riding && !code.empty() && (!ownRiding || code != ownMountCode)) cue("SND_COS_SUMMON");
    ownMountCode = riding ? code : std::string();
    ownRiding = riding;
  }
  // A released combat batch: the sounds of its events. Until the combat
  // sound rules are in, the director looks up each event's entities and
  // keeps what it found.
  void onCombat(const vantrel::game::CombatBatch& batch, int64_t ownId, const SoundEntityLookup& lookup) {
    ++combatBatches;
    combatOwnId = ownId;
    combatEvents = batch.events.size();
    combatEntities.clear();
    for (const vantrel::game::CombatEvt& e : batch.events) {
      for (double id : {e.attackerId, e.entityId}) {
        SoundEntity entity;
        if (id > 0 && lookup && lookup(vantrel::saturatingCast<int64_t>(id), entity))
          combatEntities.push_back(entity);
      }
    }
  }
  int combatBatches = 0;
  int64_t combatOwnId = 0;
  size_t combatEvents = 0;
  std::vector<SoundEntity> combatEntities;
  // A sound played as it is, without a position or a variant.
  void playDirect(const std::string& name) { cue(name); }
  // A cue or a sound event of an entity: its source record (none for the own
  // character) and whether it is the own character's.
  void playDirect(const std::string& name, const SoundEntity* source, bool own) {
    cue(name);
    entityCues.push_back(EntityCue{name, source ? *source : SoundEntity{}, source != nullptr, own, false});
  }
  void playEvent(const std::string& event, const SoundEntity* source, bool own) {
    cue(event);
    entityCues.push_back(EntityCue{event, source ? *source : SoundEntity{}, source != nullptr, own, true});
  }
  struct EntityCue {
    std::string name;
    SoundEntity source;
    bool hasSource = false;
    bool own = false;
    bool event = false;
  };
  std::vector<EntityCue> entityCues;
  // A weapon swing: what swings and who swings it.
  struct SwingContext {
    std::string text;
    int32_t weaponKind = 0;
    bool hasWeapon = false;
    bool berserk = false;
    bool own = false;
    std::string modelName;
  };
  void playSwing(const SwingContext& swing, const std::string& eventName, const SoundEntity* source) {
    cue(eventName);
    swings.push_back({swing, eventName, source ? *source : SoundEntity{}, source != nullptr});
  }
  struct Swing {
    SwingContext context;
    std::string eventName;
    SoundEntity source;
    bool hasSource = false;
  };
  std::vector<Swing> swings;
  std::string ownMountCode;
  bool ownRiding = false;
  std::string ownModel;
  std::string companionCode;
  bool companionOut = false;

  // The audio engine once audio runs; none while audio is off.
  AudioEngine* engine() const { return engine_.get(); }
  void attachEngine(std::unique_ptr<AudioEngine> engine) { engine_ = std::move(engine); }

  std::string audioFolder;  // data folder + "/audio"
  void* platformHost = nullptr;
  // Reads a sound file the engine does not find on the device: the name as the
  // sound tables give it ("sfx0/...", "env/...") and the bytes; false when it
  // has none.
  std::function<bool(const std::string& name, std::vector<uint8_t>& out)> fetch;
  // Told of a sound the engine could not find anywhere; may be called from the
  // engine's threads.
  std::function<void(const std::string& name)> onMiss;

 private:
  void cue(const std::string& name);
  std::deque<std::string> cues_;
  std::unique_ptr<AudioEngine> engine_;
  SoundFrame frame_;
  int framesTaken_ = 0;
  // The own and mount clips of the previous frame (type, time; type -1 none).
  int32_t ownClipType_ = -1;
  float ownClipTime_ = 0.0f;
  int32_t mountClipType_ = -1;
  float mountClipTime_ = 0.0f;
};

}  // namespace vantrel_app
