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

namespace vantrel_app {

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
  // A sound played as it is, without a position or a variant.
  void playDirect(const std::string& name) { cue(name); }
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
};

}  // namespace vantrel_app
