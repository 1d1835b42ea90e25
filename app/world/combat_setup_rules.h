// The pure rules behind the combat hooks the world entry installs: where a
// combat notice goes, the player-killing question, the siege error code of an
// attack, the seasonal model test, region-local positions in scene
// coordinates and the geometry of the walk into skill range, the ground point
// of a ground skill and the loose on-screen test.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vantrel_app {

// Where a combat notice code ends up.
struct CombatNoticeRoute {
  enum Kind { None, System, Keyed };
  Kind kind = None;
  std::string key;   // the notice code (Keyed)
  std::string text;  // the text shown
};

// The route of a combat notice code while the UI runs. `lookup` is the UI's
// text of a key (the key itself or empty when it has none); `fortressKey`
// gives the text key of a siege error number, empty when it has none.
CombatNoticeRoute routeCombatNotice(const std::string& code,
                                    const std::function<std::string(const std::string&)>& lookup,
                                    const std::function<std::string(uint32_t)>& fortressKey);

// The player-killing question: the first "%s" of the text (longer than one
// character) replaced by the name.
std::string pkConfirmText(const std::string& text, const std::string& name);

// Whether a monster code shows its seasonal model in a season.
bool useSeasonModel(const std::string& season, const std::string& code);

// What the siege error code of an attack depends on.
struct SiegeQuery {
  bool found = false;     // the target is listed
  std::string kind;       // "player", "mob", ...
  int guildRelation = 0;  // players: 0 none, 1 allied, 2 hostile
  bool friendlyMob = false;
  bool hasRecord = false;  // the target's HUD table record
  std::array<uint8_t, 4> typeIds{};
  bool guildContextActive = false;  // the own guild is in a fortress war
  bool bySkill = false;
  std::string code;
  int structState = 0;
};
// 0 when the attack may go ahead, else the fortress-war error number.
int siegeErrorCode(const SiegeQuery& query);

// A region-local position in scene coordinates: instanced regions (bit 15)
// are already scene coordinates; others move by the region's offset from the
// origin region, 1920 units a region. A region that is not a finite number
// in 0..65535 is taken as an instanced one.
void regionToWorld(double region, double x, double z, int originX, int originZ, double& outX, double& outZ);

// The walk into skill range: the reaches reduced to their horizontal part
// over the height difference dy, stop = max(A' - 4, 0) and
// hold = max(min(stop - 4, B'), 0).
struct SkillApproach {
  double stop = 0;
  double hold = 0;
};
SkillApproach skillApproach(double reachA, double reachB, double dy);

// The ground point of a ground skill at a picked point: pulled back along
// the line from the own position to `reach` when it lies farther (reach > 0
// and a finite own position).
std::array<double, 2> pullToReach(double ownX, double ownZ, double x, double z, double reach);
// The ground point ahead of the own position along the camera yaw: 500 units,
// shortened to the reach when 0 < reach < 500. None without a finite own
// position or a usable direction.
std::optional<std::array<double, 2>> groundPointAhead(double ownX, double ownZ, double yaw, double reach);

// The loose on-screen test of a point (x, y + 10, z) through column-major
// view and projection matrices: inside -0.6..1.6 of the viewport.
bool looseOnScreen(const std::array<float, 16>& view, const std::array<float, 16>& proj, double width,
                   double height, double x, double y, double z);

// The cache key of a gate's probed depth: code, rounded x and z, side.
std::string gateDepthKey(const std::string& code, double x, double z, int side);

}  // namespace vantrel_app
