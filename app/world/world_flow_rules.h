// Pure rules behind the world flows' hooks and the session traffic hooks:
// region coordinates, the premium shop's preference files, the item-use
// target rewrite, the own vitals, weather and academy readers, and the beta
// warning texts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantrel::game {
class InventoryModel;
}

namespace vantrel_app {

class RemoteEntities;

// Region side in scene units.
constexpr double kRegionSide = 1920.0;

// Region-local (x, z) of `regionId` to scene coordinates around the centre
// region (centreX, centreZ). A region id with bit 15 set is an instance
// region whose coordinates are already local: they are copied unchanged.
void regionToScene(int regionId, int centreX, int centreZ, double x, double z, double& outX, double& outZ);

// The premium shop keeps one small text per name in
// <prefsDir>/vesk_<name>.txt. A name is usable when it is not empty, holds
// only [A-Za-z0-9_.-] and no "..": anything else could leave the folder.
bool isSafeVeskName(std::string_view name);
// At most 512 bytes of the file, as they are; "" when it is missing or the
// name is not usable.
std::string readVeskPref(const std::filesystem::path& prefsDir, std::string_view name);
// Replaces the file through a synced temporary file; skipped (false) when the
// name is not usable, the folder does not exist or the write fails.
bool writeVeskPref(const std::filesystem::path& prefsDir, std::string_view name, std::string_view value);

// What the item-use rewrite needs to know of the world.
struct UseItemTargetWorld {
  const vantrel::game::InventoryModel* inventory = nullptr;
  const RemoteEntities* entities = nullptr;
  int64_t ownId = 0;
  int64_t currentTarget = 0;  // 0: none
  // The UI runs and its selected companion is the pet (1).
  bool petSelected = false;
};
// Adds "targetEntityId" to a UseItemIntent text that lacks a target, for the
// Halloween bomb (the current target), a companion HP potion (the own
// companion, or the own id for the own cart transport) and a pet item (the
// own pet). The text is touched only when it is a JSON object with an integer
// top-level "slot" and neither "targetEntityId" nor "targetSlot"; the member
// is then spliced in before the final brace, every other byte unchanged.
// True when the text was changed.
bool addUseItemTarget(std::string& json, const UseItemTargetWorld& world);

// The own character's vitals as the scene keeps them from server messages.
struct OwnVitals {
  double hp = 0.0;
  double maxHp = 0.0;
  double mp = 0.0;
  double maxMp = 0.0;
  double level = 0.0;
  double exp = 0.0;
};
// Applies InventoryChanged (0x8031), CharacterChanged (0x803A) or
// QuestChanged (0x803C, from its "character" object). `hpHeld`: the combat
// projector holds the own HP, so CharacterChanged leaves it. A value is a
// number or a text with a leading number; a non-finite value is ignored.
// False when the text did not parse or the code is none of the three.
bool applyOwnVitals(uint16_t code, std::string_view json, bool hpHeld, OwnVitals& vitals);

// ClimateChanged: the weather type and amount (0 when absent); false when
// the text does not parse or "weatherType" is not a number.
bool readClimate(std::string_view json, int& type, double& amount);

// AcademyChanged: whether the player is in an academy ("academy" is an
// object); false when the text does not parse.
bool readAcademyFlag(std::string_view json, bool& inAcademy);

// The beta warning in the language whose code starts the given UI language
// ("pt-BR" -> Portuguese); English for a language without a text.
const char* betaWarningText(std::string_view language);

}  // namespace vantrel_app
