// The HUD's small tooltips as RML: buffs (with their parameter lines and the
// time-limited services), abnormal states and the PK status. Built on demand
// on the main thread from the window host's tables and game state.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::ui {

struct WindowHost;
struct HudBuff;
struct HudStatusEffect;

// The lines of a buff whose text entry carries parameter codes: name,
// description, stat lines and remaining time, "" standing for a gap. Empty
// without an entry, without parameters, or when the parameters hold a value
// that is no known code. remainingSec below 0: no end time.
std::vector<std::string> buffParamLines(const WindowHost& host, const std::string& key, double remainingSec,
                                        bool premium);

// The title of a time service: the catalog name of the code after
// "TIME_SERVICE:", else the code.
std::string timeServiceName(const WindowHost& host, const std::string& key);
// The lines of the own character's service named by the key ("" a gap); none
// when the character has no such service. nowMs is the wall clock.
std::vector<std::string> timeServiceLines(const WindowHost& host, const std::string& key);
std::vector<std::string> timeServiceLines(const WindowHost& host, const std::string& key, double nowMs);
// "nDay nHour nMinute" of the milliseconds, every part shown, negatives as 0.
std::string daysHoursMinutes(double ms);

// The tooltip of one HUD buff entry; never empty.
std::string buffTooltip(const WindowHost& host, const HudBuff& buff);

// One row of the abnormal-state table.
struct AbnormalStateRow {
  std::string_view code;
  std::string_view icon;
  std::string_view tag;
  std::string_view group;
};
// The row of a state code (exact), or null.
const AbnormalStateRow* abnormalStateInfo(std::string_view code);

// How a state's value reads: its label and whether it is a percentage that
// reduces (-1), increases (+1) or neither (0).
struct StateValueLabel {
  std::string_view code;
  std::string_view labelKey;  // empty: none ("st.damage_taken" is asked)
  std::string_view english;
  bool percent;
  int direction;
};
extern const std::array<StateValueLabel, 12> stateValueLabels;

// The tooltip of one abnormal state; empty for a code outside the table.
std::string stateTooltip(const WindowHost& host, const HudStatusEffect& state);

// The tooltip of the own character's PK status.
std::string pkTooltip(const WindowHost& host);

}  // namespace vantrel::ui
