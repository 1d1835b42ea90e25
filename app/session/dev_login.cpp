// The development login: a game server on this computer, without the gateway.
// The session's worker logs in at the development server's /auth/dev, takes the
// first character of its /characters list and opens ws://<address>/realtime.
#include <optional>

#include "app/session/game_session.h"
#include "assets/build_inputs.h"
#include "core/json.h"
#include "core/log.h"
#include "core/net/http_transport.h"
#include "core/text.h"

namespace vantrel_app {

namespace {

constexpr const char* kTag = "VantrelWorld";

bool isPort(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string GameSession::devLoginAddress(const std::string& address) {
  // Only a host of this computer followed by a port and nothing else: any
  // other text (a user-info part such as "localhost:1@remote" included) could
  // send the development token to another computer.
  for (std::string_view host : {"127.0.0.1:", "localhost:"}) {
    if (address.starts_with(host) && isPort(std::string_view(address).substr(host.size()))) return address;
  }
  return kDefaultDevAddress;
}

void GameSession::connectDevServer(const std::string& address) {
  joinWorker();
  resetState();
  devAddress = devLoginAddress(address);
  devMode = true;
  // The guard exists before the worker starts the client, so that the main
  // thread never sees it appear.
  ensureCaptchaGuard();
  {
    std::lock_guard<std::mutex> lock(mutex);
    status = "auth (POST /auth/dev)";
    logPrint(kLogInfo, kTag, "stage: %s", status.c_str());
  }
  worker = std::thread([this] { authAndConnect(); });
}

void GameSession::authAndConnect() {
  vantrel::net::HttpTransportOptions options;
  options.caBundle = vantrel::build::caBundle();
  options.verifyTls = true;
  options.connectTimeoutSecs = 10;
  options.transferTimeoutSecs = 30;
  options.compress = true;
  std::shared_ptr<vantrel::net::HttpTransport> transport = vantrel::net::makeHttpTransport(options);

  vantrel::net::HttpRequest login;
  login.method = "POST";
  login.url = "http://" + devAddress + "/auth/dev";
  const vantrel::net::HttpResponse auth = transport->send(login);
  if (auth.status != 200) {
    setError("auth/dev failed: status " + std::to_string(auth.status) + " " + auth.error +
             " (adb reverse + dev server running?)");
    std::lock_guard<std::mutex> lock(mutex);
    status = "auth failed";
    logPrint(kLogInfo, kTag, "stage: %s", status.c_str());
    return;
  }
  std::optional<vantrel::net::Json> body = vantrel::net::Json::parse(auth.body);
  const vantrel::net::Json* token =
      body && body->type == vantrel::net::Json::Type::Object ? body->find("accessToken") : nullptr;
  if (token == nullptr || token->type != vantrel::net::Json::Type::String || token->stringValue.empty()) {
    setError("auth/dev: no accessToken in response");
    return;
  }
  devToken = token->stringValue;

  vantrel::net::HttpRequest roster;
  roster.method = "GET";
  roster.url = "http://" + devAddress + "/characters";
  roster.headers["authorization"] = "Bearer " + devToken;
  const vantrel::net::HttpResponse answer = transport->send(roster);
  int64_t character = 0;
  if (answer.status == 200) {
    std::optional<vantrel::net::Json> list = vantrel::net::Json::parse(answer.body);
    const vantrel::net::Json* characters = list ? list->find("characters") : nullptr;
    if (characters != nullptr && characters->type == vantrel::net::Json::Type::Array &&
        !characters->arrayValue.empty()) {
      const vantrel::net::Json* id = characters->arrayValue.front().find("characterId");
      if (id != nullptr && id->isNumber()) character = id->asInt64();
    }
  }
  if (character < 1) {
    setError("GET /characters: no character (status " + std::to_string(answer.status) + ")");
    return;
  }
  enterCharacterId = character;
  realtimeUrl = "ws://" + devAddress + "/realtime";
  tokenProvider = [token = devToken] { return token; };
  setStage("connecting");
  startClient();
}

}  // namespace vantrel_app
