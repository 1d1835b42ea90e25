// The game server may refuse an intent until the player solves a captcha: it
// answers with an Error whose code is "CAPTCHA_REQUIRED" (first refusal) or
// "CAPTCHA_FAILED" (the token sent with the intent was not accepted), naming
// the refused frame's sequence. The guard remembers every guarded intent the
// session sends, by sequence; when such an error names one, it picks the
// captcha to show (version 3 with the site key, or version 2 with the version
// 2 key, at most three version 2 tokens per intent), asks its owner to show it
// and, when the token comes back, sends the intent again with the token
// attached. Intents refused for the same captcha while one shows wait for it
// and go out with the same token.
//
// The guard talks to neither the network nor the UI: the owner (the game
// session) installs the four callbacks. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vantrel::net {
struct Json;
}

namespace vantrel_app {

class CaptchaGuard {
 public:
  struct Request {
    std::string siteKey;
    std::string action;
    int32_t version = 3;  // 3 or 2
    uint32_t requestSequence = 0;
  };

  struct PendingRequest {
    uint16_t opcode = 0;
    std::string payload;         // as first sent, without a "captcha" member
    int32_t captchaVersion = 0;  // 0 sent plainly, 1 last with a v3 token, 2 last with a v2 token
    int32_t v2Attempts = 0;
    double sentAt = 0;  // steady seconds of the first send
  };

  static constexpr double kPendingSeconds = 60;
  static constexpr size_t kMaxPending = 64;
  static constexpr int32_t kMaxV2Attempts = 3;

  // Sends an intent; the sequence of the frame sent, 0 when nothing went out.
  std::function<uint32_t(uint16_t opcode, const std::string& payload)> send;
  std::function<void(const Request&)> onChallenge;
  std::function<void(const std::string& code, const std::string& action)> onFailure;
  std::function<bool(uint16_t opcode, const vantrel::net::Json& payload)> isGuarded;

  // After every frame the session sends.
  void remember(uint16_t opcode, const std::string& payload, uint32_t sequence, double nowSeconds);
  // With the text of every server Error; true when the guard took it over.
  bool onError(const std::string& text);
  // A captcha result (the version is not consulted: the open challenge's counts).
  void complete(const std::string& token, int32_t version, const std::string& error);
  // Forgets everything; no callback runs.
  void reset();

  // Read access for the owner's diagnostics and the tests.
  const std::map<uint32_t, PendingRequest>& pending() const { return pending_; }
  bool challengeOpen() const { return challengeOpen_; }
  const std::string& challengeAction() const { return challengeAction_; }
  int32_t challengeVersion() const { return challengeVersion_; }
  size_t waitingCount() const { return waiting_.size(); }

 private:
  std::map<uint32_t, PendingRequest> pending_;
  bool challengeOpen_ = false;
  uint32_t challengeSequence_ = 0;
  PendingRequest challengeRequest_;
  std::string challengeAction_;
  int32_t challengeVersion_ = 3;
  std::vector<PendingRequest> waiting_;
};

// The payload with "captcha":{"token","action","version"} set (replacing an
// existing member, else appended last); anything but a JSON object comes back
// unchanged.
std::string attachCaptcha(const std::string& payload, const std::string& token, const std::string& action,
                          int32_t version);

}  // namespace vantrel_app
