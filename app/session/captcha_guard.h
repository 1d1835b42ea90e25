// The captcha guard of the game session: when the server refuses a guarded
// intent for a captcha, the session asks the world scene to show one with
// this request, and resends the intent with the answer.
#pragma once

#include <cstdint>
#include <string>

namespace vantrel_app {

class CaptchaGuard {
 public:
  // What the world scene shows the player.
  struct Request {
    std::string siteKey;
    std::string action;
    int32_t version = 3;  // 3 or 2
    uint32_t requestSequence = 0;
  };
};

}  // namespace vantrel_app
