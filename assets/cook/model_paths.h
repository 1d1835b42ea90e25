// Rules over the game's model paths ("res/....bsr", any case, "/" or "\"):
// the cooked package name of a model, the equipment degree an item model's
// file name carries, and the lower-degree paths to fall back to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::cook {

// Lower case, without a leading "res/" and a trailing ".bsr", separators as
// "_", then "@<set>" when the material set is above 0:
// 'RES\CHAR\EUROPE\MOB_X.BSR' with set 2 is 'char_europe_mob_x@2'.
std::string packageNameFor(std::string_view sourcePath, int32_t materialSet);

// The two-digit degree that ends the file name before an optional part suffix
// ("_l", "_r", "_ha", "_sa", "_ba", "_la", "_aa", "_fa"), a "_fullset" or a
// "_set_a/b/c" ending; -1 when the name carries none.
int32_t equipmentDegreeOf(std::string_view sourcePath);

// For an item model under res/item/{china,europe}/{weapon,shield,man_item,
// woman_item}/ whose file name ends in a two-digit degree (then an optional
// part suffix and ".bsr"): the same path at every lower degree down to 01,
// highest first, lower-cased with "/" separators. Empty otherwise.
std::vector<std::string> lowerDegreeModelPaths(std::string_view sourcePath);

}  // namespace vantrel::cook
