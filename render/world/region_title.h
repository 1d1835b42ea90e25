// The banner of a newly entered region: its three lines from the zone's texts
// (the guild that holds the fortress in the two fortress towns) and the
// opacity curve with which the Overlay fades it in and out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::render {

struct RegionTitle {
  std::string title;
  std::string subtitle;      // empty for the placeholder "xxx"
  std::string extra;         // the third text, or the fortress guild line
  uint8_t fortressCode = 0;  // the fortress whose guild line was filled in
};

struct RegionFortressEntry {
  int32_t fortressId = 0;
  std::string first;
  std::string second;
};

// The region name keys of the two fortress towns (the towns of fortress 1 and
// fortress 3): values of the game's region name table, kept as settings.
struct FortressTownKeys {
  std::string first;
  std::string second;
};

RegionTitle regionTitle(const FortressTownKeys& towns, const std::string& regionNameKey,
                        const std::string& title, const std::string& second, const std::string& third,
                        const std::vector<RegionFortressEntry>& fortresses,
                        const std::string& guildLineTemplate);
// Each "%s" takes the next of the two texts; a third or later one is removed.
std::string fillTemplate(const std::string& pattern, const std::string& first, const std::string& second);
// Assigns a non-empty text that differs from the held one.
bool assignIfChanged(std::string& held, const std::string& text);
// Assigns a non-empty text while the hold flag is clear.
bool assignUnlessHeld(std::string& held, const std::string& text, bool hold);
// The banner's opacity `elapsedMs` after it was shown; -1 once its time is over.
float regionTitleOpacity(double elapsedMs);

}  // namespace vantrel::render
