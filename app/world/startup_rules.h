// The world scene's start-up rules that depend on nothing but their inputs:
// the login mode and service addresses from the three properties, the bundled
// release check, the language choice, the sound file and sound group names of
// the audio hooks, the game-master level of a role, the region form of a scene
// position and the portrait names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel_app {

// The login mode and the addresses the scene talks to.
struct ConnectionTargets {
  bool devLogin = false;
  std::string gatewayUrl;
  std::string serverAddress;
  std::string realtimeUrl;  // empty: derived from the gateway later
};

// From "debug.vantrel.gateway" (G), "debug.vantrel.server" (S) and
// "debug.vantrel.login" (L): development login when L is "dev" or only S is
// set; the gateway G, else the built-in one (no S, or development login),
// else "http://" + S; the server S or "127.0.0.1:18084"; a realtime URL
// "ws://" + S + "/realtime" only when both S and G are set.
ConnectionTargets resolveConnectionTargets(const std::string& gateway, const std::string& server,
                                           const std::string& login, std::string_view builtInGateway);

// The addresses of `targets` that would travel in clear text (http:// or
// ws://), as one text for the warning line; empty when there is none.
std::string clearTextTargets(const ConnectionTargets& targets);

// "bundle.json" exists in the data folder as a regular file; false for an
// empty folder text.
bool bundleManifestPresent(const std::string& dataDir);

// The UI language at start: the settings' language when the settings file was
// there at the first start or the language gate has applied one, else the
// shell's locale.
std::string chooseLanguage(bool settingsFilePresent, bool languageGateApplied,
                           const std::string& settingsLanguage, const std::string& locale);

// "graphicsDefaultPreset": "low" 0, "medium" 1, "high" 2, anything else -1.
int graphicsPresetFor(std::string_view name);

// The shared file of a sound the tables name ("sfx0/monster/roar.vop" ->
// "game-assets/data/prim/snd/monster/roar.wav"): "sfx0/" and "sfx1/" are
// dropped from names longer than 9 characters, "env/..." stays whole, the rest
// must end in ".vop". Empty for any other name, and for names that would leave
// the sound folder (a ".." segment, a backslash, an absolute path).
std::string webSoundFile(std::string_view name);

// The asset group of a sound the engine could not find: "sfx1/<folder>/..."
// gives "audio/sfx/<folder>"; empty for any other name.
std::string missingSoundGroup(std::string_view name);

// The game-master level of a login role: "admin" 6, "gm1" to "gm6" their digit,
// anything else 0.
int gmLevelForRole(std::string_view role);

// A scene position in region form: the region id of the origin region plus
// the whole regions the position lies away from it, and the position inside
// that 1920-unit region.
struct RegionPosition {
  int region = 0;
  double x = 0.0;
  double z = 0.0;
};
RegionPosition regionPositionOf(int originRegionX, int originRegionZ, double x, double z);

// A map point in region units (region index plus the fraction inside it) as
// region id and region-local coordinates.
RegionPosition regionPositionOfMapPoint(double mx, double mz);

}  // namespace vantrel_app
