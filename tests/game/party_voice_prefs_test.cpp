// Party voice preferences as the settings store them, and the microphone set-up.
#include <gtest/gtest.h>

#include "game/voice/voice_session.h"

using namespace vantrel::game;

namespace {

class RecordingBackend final : public VoiceMediaBackend {
 public:
  void setMicrophoneDevice(const std::string& id) override { device = id; }
  void setInputGain(double g) override { gain = g; }
  std::string device = "unset";
  double gain = -1.0;
};

}  // namespace

TEST(PartyVoicePrefs, ParsesTheStoredText) {
  auto prefs = parseVoicePrefs("  Alice |1|0.5;bob|0|2;alice|0|0.333;broken;|1|0.5;x|1;y|01|abc");
  ASSERT_EQ(prefs.size(), 3u);
  // The later piece for a name wins; the volume is clamped to 0..1.
  EXPECT_FALSE(prefs.at("alice").muted);
  EXPECT_DOUBLE_EQ(prefs.at("alice").volume, 0.333);
  EXPECT_DOUBLE_EQ(prefs.at("bob").volume, 1.0);
  // "01" is not "1"; a volume that is no number reads as 0.
  EXPECT_FALSE(prefs.at("y").muted);
  EXPECT_DOUBLE_EQ(prefs.at("y").volume, 0.0);
  EXPECT_TRUE(parseVoicePrefs("").empty());
  EXPECT_EQ(normalizedVoiceName(" \tÄbC\r\n"), "Äbc");
}

TEST(PartyVoicePrefs, MicrophoneGainIsClampedAndHandedToTheBackend) {
  struct Case {
    double gain;
    double stored;
  } cases[] = {{3.5, 2.0}, {1.25, 1.25}, {-0.5, 0.0}};
  for (const Case& c : cases) {
    VoiceSession voice;
    RecordingBackend backend;
    voice.setMicrophoneSetup("before", 1.0);  // no backend yet: only stored
    EXPECT_EQ(backend.device, "unset");
    voice.setMediaBackend(&backend);
    voice.setMicrophoneSetup("usb-mic", c.gain);
    EXPECT_EQ(voice.inputGain, c.stored);
    EXPECT_EQ(backend.gain, c.stored);
    EXPECT_EQ(backend.device, "usb-mic");
  }
}
