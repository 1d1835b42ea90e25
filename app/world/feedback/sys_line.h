// One system chat line: a text key and the values of its placeholders, in
// order. The chat side translates and formats it.
#pragma once

#include <string>
#include <vector>

namespace vantrel_app {

struct SysLine {
  std::string key;  // a text key such as "UIIT_MSG_STATE_GAIN_GOLD"
  std::vector<std::string> args;

  bool operator==(const SysLine&) const = default;
};

}  // namespace vantrel_app
