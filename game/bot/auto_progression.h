// The bot's automatic character progression switches, as the client settings
// hold them: the feature itself and its three parts.
#pragma once

namespace vantrel::bot {

struct AutoProgressionOptions {
  bool enabled = false;
  bool stats = false;
  bool masteries = false;
  bool skills = false;
};

}  // namespace vantrel::bot
