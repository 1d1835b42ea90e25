// Party voice state as the game state sees it: the outbox of signalling
// requests that the intent flush sends after the pending list, the player's
// per-member preferences and the microphone set-up, and the media backend
// that carries them out.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/intents/intent.h"

namespace vantrel::game {

// A member's playback choice; a name without an entry has the default.
struct VoicePeerPrefs {
  bool muted = false;
  double volume = 1.0;  // 0..1
};

// The media side of party voice (devices, processing, codec, peers), which
// the platform provides.
class VoiceMediaBackend {
 public:
  virtual ~VoiceMediaBackend() = default;
  // The capture device by the backend's id; empty for the system default.
  virtual void setMicrophoneDevice(const std::string& deviceId) = 0;
  // The microphone input gain, 0..2.
  virtual void setInputGain(double gain) = 0;
};

// Leading and trailing white space removed, ASCII A-Z lower-cased, every other
// byte kept.
std::string normalizedVoiceName(std::string_view name);
// The stored preferences text: entries "name|muted|volume" separated by ";".
// Malformed pieces are skipped; a later piece for a name replaces an earlier one.
std::map<std::string, VoicePeerPrefs> parseVoicePrefs(std::string_view text);
// The preferences as that text: "name|muted|volume" by name, volume with up to
// three decimals; parseVoicePrefs reads it back.
std::string voicePrefsToText(const std::map<std::string, VoicePeerPrefs>& prefs);

class VoiceSession {
 public:
  // The backend, owned by the platform layer; null removes it.
  void setMediaBackend(VoiceMediaBackend* backend) { backend_ = backend; }
  VoiceMediaBackend* mediaBackend() const { return backend_; }
  // Start-up values from the settings: the device and the gain clamped to 0..2,
  // handed to the backend when there is one.
  void setMicrophoneSetup(const std::string& deviceId, double gain);
  // The transmit rule: the microphone open and, in push-to-talk mode, the key held.
  bool isTransmitting() const { return microphoneOn && (!pushToTalk || pushToTalkHeld); }

  std::vector<Intent> outbox;
  bool partyVoice = true;                       // voice switched on by the player
  bool pushToTalk = true;                       // transmit only while the push-to-talk key is held
  bool pushToTalkHeld = false;                  // the push-to-talk key is held
  bool microphoneOn = false;                    // the microphone is open
  bool joined = false;                          // in the party voice channel (its configuration arrived)
  std::map<std::string, VoicePeerPrefs> prefs;  // by normalised name
  std::string microphoneDevice;
  double inputGain = 1.0;
  // Changes with every change of the preferences or the microphone set-up.
  uint32_t prefsRevision = 0;

 private:
  VoiceMediaBackend* backend_ = nullptr;
};

}  // namespace vantrel::game
