// Fuzz target: the captcha guard's error intake and resends, and attachCaptcha.
// The input is cut at NUL bytes: the first piece is an intent payload sent
// under sequences 1..8, every later piece an error text from the server; each
// challenge is answered with a token or, every other time, cancelled.
// fuzz-links: vantrel_app
#include "app/session/captcha_guard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\0');
  const std::string payload(input.substr(0, cut));

  // attachCaptcha: an object gets the member, anything else comes back as it was.
  const std::string attached = vantrel_app::attachCaptcha(payload, "T", "a", 3);
  const std::optional<vantrel::net::Json> parsed = vantrel::net::Json::parse(payload);
  if (parsed && parsed->type == vantrel::net::Json::Type::Object) {
    const std::optional<vantrel::net::Json> after = vantrel::net::Json::parse(attached);
    if (!after || !after->find("captcha") ||
        vantrel::net::jsonString(after->find("captcha")->find("token")) != "T")
      std::abort();
  } else if (attached != payload) {
    std::abort();
  }

  vantrel_app::CaptchaGuard guard;
  uint32_t next = 100;
  int challenges = 0;
  guard.isGuarded = [](uint16_t, const vantrel::net::Json&) { return true; };
  guard.send = [&next](uint16_t, const std::string&) { return next++; };
  guard.onChallenge = [&challenges](const vantrel_app::CaptchaGuard::Request& r) {
    if (r.version != 2 && r.version != 3) std::abort();
    ++challenges;
  };
  for (uint32_t s = 1; s <= 8; ++s) guard.remember(0x38, payload, s, s);
  while (cut != std::string_view::npos) {
    const size_t start = cut + 1;
    cut = input.find('\0', start);
    guard.onError(std::string(input.substr(start, cut == std::string_view::npos ? cut : cut - start)));
    if (guard.challengeOpen()) guard.complete(challenges % 2 ? "TOKEN" : "", 3, "cancelled");
    if (guard.pending().size() > vantrel_app::CaptchaGuard::kMaxPending + 1) std::abort();
  }
  return 0;
}
