// The captcha guard's wiring in the game session: which intents it guards, how
// a resend goes out (inside an NPC conversation for the event registrations),
// where challenges and give-ups go, and the suppression of the NPC-open echoes
// that the resend and other flows cause.
#include <optional>

#include "app/session/game_session.h"
#include "app/session/session_codes.h"
#include "core/json.h"
#include "core/json_writer.h"
#include "core/log.h"
#include "core/text.h"

namespace vantrel_app {

namespace {

constexpr const char* kTag = "VantrelWorld";
constexpr double kSuppressMs = 3000;

namespace code = session_code;
using vantrel::net::Json;

bool isEventRegistration(uint16_t opcode) {
  return opcode == code::BattleArenaIntent || opcode == code::FlagWorldIntent ||
         opcode == code::SurvivalArenaIntent;
}

std::string npcTalk(int64_t npc, const char* action) {
  std::string out;
  vantrel::net::JsonWriter w(out);
  w.beginObject().key("npcEntityId").sint(npc).key("action").str(action).endObject();
  return out;
}

}  // namespace

void GameSession::ensureCaptchaGuard() {
  if (captchaGuard) return;
  captchaGuard = std::make_unique<CaptchaGuard>();
  CaptchaGuard& guard = *captchaGuard;
  guard.send = [this](uint16_t opcode, const std::string& payload) { return guardSend(opcode, payload); };
  guard.onChallenge = [this](const CaptchaGuard::Request& request) {
    if (captchaRequestHandler) captchaRequestHandler(request);
  };
  guard.onFailure = [this](const std::string& failure, const std::string& action) {
    logPrint(kLogInfo, kTag, "captcha given up: %s (%s)", failure.c_str(), action.c_str());
    std::lock_guard<std::mutex> lock(mutex);
    captchaGiveUps.push_back(failure);
  };
  guard.isGuarded = [](uint16_t opcode, const Json& payload) {
    if (opcode == code::BuyItemIntent || opcode == code::SpecialtySellIntent) return true;
    if (!isEventRegistration(opcode)) return false;
    const Json* action = payload.find("action");
    return action != nullptr && action->type == Json::Type::String && action->stringValue == "register";
  };
}

uint32_t GameSession::guardSend(uint16_t opcode, const std::string& payload) {
  vantrel::net::RealtimeClient* c = liveClient();
  if (c == nullptr) return 0;
  int64_t npc = 0;
  if (isEventRegistration(opcode)) {
    std::optional<Json> parsed = Json::parse(payload);
    if (parsed && parsed->type == Json::Type::Object && parsed->contains("captcha")) {
      const Json* id = parsed->find("npcEntityId");
      if (id != nullptr && id->isNumber() && id->asDouble() >= 1)
        npc = vantrel::saturatingCast<int64_t>(id->asDouble());
    }
  }
  if (npc > 0 && c->sendDirect(code::NpcTalkIntent, npcTalk(npc, "open"))) ++expectedOpenEchoes;
  uint32_t sequence = 0;
  if (c->sendDirect(opcode, payload)) sequence = static_cast<uint32_t>(c->outboundSequence());
  if (npc > 0) c->sendDirect(code::NpcTalkIntent, npcTalk(npc, "close"));
  return sequence;
}

void GameSession::submitCaptchaResult(const std::string& token, int32_t version, const std::string& error) {
  if (captchaGuard) captchaGuard->complete(token, version, error);
}

std::vector<std::string> GameSession::takeCaptchaGiveUps() {
  std::lock_guard<std::mutex> lock(mutex);
  return std::exchange(captchaGiveUps, {});
}

double GameSession::suppressNpcOpenEcho() {
  ++suppressedOpens;
  suppressDeadlineMs = steadyNowMs() + kSuppressMs;
  return suppressDeadlineMs;
}

}  // namespace vantrel_app
