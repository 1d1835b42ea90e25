#include "tests/support/loopback_gateway.h"

#include <deque>
#include <map>
#include <optional>

namespace vantrel::test {

namespace {

using net::Json;

const char* const kPaths[] = {"/auth/login",        "/auth/ibuv",         "/auth/register",
                              "/auth/refresh",      "/admission",         "/shards",
                              "/shards/public",     "/characters",        "/characters/create",
                              "/characters/delete", "/characters/restore"};

Json defaultCharactersReply() {
  const char* text = R"({"characters":[
      {"characterId":7,"name":"Aldric","level":12,"refCharId":1907,"regionId":25000,
       "equip":[[1,"ITEM_CH_SWORD_01_A"],[6,{"c":"ITEM_CH_M_HEAVY_01_BA_A"}]],
       "entryCompatibility":{"compatible":true,"gameVersion":"1.0"}},
      {"characterId":9,"charName":"Brena","level":3,"deleteAt":"2030-01-02T03:04:05.250Z"}],
    "creation":{"classes":[
      {"id":"ch-warrior","race":1,"masteryId":257,"nameKey":"class.ch.warrior","weapons":["blade"],"protectors":["heavy"]},
      {"id":"eu-mage","race":2,"masteryId":513,"nameKey":"class.eu.mage","weapons":["staff"],"protectors":[]}]},
    "betaStarter":{"enabled":true,"builds":[{"id":"b1","label":"Blade","weapon":"blade","protector":"heavy","race":1,"masteryId":257}]}})";
  return *Json::parse(text);
}

Json defaultShards() {
  return *Json::parse(
      R"([{"channelId":1,"load":"low","status":"open"},{"channelId":2,"load":"high","status":"open"}])");
}

Json bodyOf(const HttpExchange& exchange) {
  std::optional<Json> parsed = Json::parse(exchange.body);
  return parsed ? std::move(*parsed) : Json();
}

std::string stringMember(const Json& body, const char* key) {
  return body.type == Json::Type::Object ? net::jsonString(body.find(key)) : std::string();
}

}  // namespace

HttpReply gatewayJson(int status, const std::string& body) {
  HttpReply reply;
  reply.status = status;
  reply.headers["content-type"] = "application/json";
  reply.body = body;
  return reply;
}

HttpReply gatewayTokenReply(const std::string& access, const std::string& refresh, int expiresIn,
                            const std::string& role) {
  Json body = Json::object();
  body.set("accessToken", access);
  if (!refresh.empty()) body.set("refreshToken", refresh);
  if (expiresIn >= 0) body.set("expiresIn", expiresIn);
  if (!role.empty()) body.set("role", role);
  return gatewayJson(200, body.dump());
}

HttpReply admissionQueued(int position, int retryAfterMs) {
  Json body = Json::object();
  body.set("status", "queued");
  body.set("position", position);
  body.set("retryAfterMs", retryAfterMs);
  return gatewayJson(200, body.dump());
}

HttpReply admissionAdmitted() {
  return gatewayJson(200, R"({"status":"admitted"})");
}

struct LoopbackGateway::State {
  mutable std::mutex mutex;
  std::map<std::string, std::deque<HttpReply>> scripts;
  std::map<std::string, HttpReply> fixed;
  std::map<std::string, Handler> handlers;
  std::string userId = "u";
  std::string password = "p";
  std::string access;
  std::string refresh;
  int issued = 0;
  int expiresIn = 3600;
  Json charactersReply = defaultCharactersReply();
  Json shards = defaultShards();
};

LoopbackGateway::LoopbackGateway() : LoopbackGateway(Options{}) {}

LoopbackGateway::LoopbackGateway(Options options) : state_(std::make_shared<State>()) {
  LoopbackHttpsServer::Options serverOptions;
  serverOptions.tls = options.tls;
  server_ = std::make_unique<LoopbackHttpsServer>(serverOptions);
  for (const char* path : kPaths) server_->route(path, [this](const HttpExchange& ex) { return answer(ex); });
}

LoopbackGateway::~LoopbackGateway() {
  stop();
}

void LoopbackGateway::stop() {
  server_->stop();
}

uint16_t LoopbackGateway::port() const {
  return server_->port();
}

std::string LoopbackGateway::url(const std::string& path) const {
  return server_->url(path);
}

void LoopbackGateway::script(const std::string& route, std::vector<HttpReply> replies) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  auto& queue = state_->scripts[route];
  for (auto& reply : replies) queue.push_back(std::move(reply));
}

void LoopbackGateway::always(const std::string& route, HttpReply reply) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->fixed[route] = std::move(reply);
}

void LoopbackGateway::handle(const std::string& route, Handler handler) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->handlers[route] = std::move(handler);
}

void LoopbackGateway::clearScript(const std::string& route) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->scripts.erase(route);
  state_->fixed.erase(route);
  state_->handlers.erase(route);
}

void LoopbackGateway::setAccount(const std::string& userId, const std::string& password) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->userId = userId;
  state_->password = password;
}

void LoopbackGateway::setTokens(const std::string& access, const std::string& refresh) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->access = access;
  state_->refresh = refresh;
}

std::string LoopbackGateway::accessToken() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->access;
}

std::string LoopbackGateway::refreshToken() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->refresh;
}

void LoopbackGateway::setExpiresIn(int seconds) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->expiresIn = seconds;
}

void LoopbackGateway::setCharactersReply(Json reply) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->charactersReply = std::move(reply);
}

void LoopbackGateway::setShards(Json shards) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->shards = std::move(shards);
}

std::vector<HttpExchange> LoopbackGateway::requests() const {
  return server_->requests();
}

std::vector<HttpExchange> LoopbackGateway::requests(const std::string& route) const {
  std::vector<HttpExchange> out;
  for (auto& ex : server_->requests())
    if (ex.method + " " + ex.path == route) out.push_back(ex);
  return out;
}

size_t LoopbackGateway::count(const std::string& route) const {
  return requests(route).size();
}

std::vector<std::string> LoopbackGateway::routes() const {
  std::vector<std::string> out;
  for (auto& ex : server_->requests()) out.push_back(ex.method + " " + ex.path);
  return out;
}

void LoopbackGateway::forwardRealtime(uint16_t port) {
  server_->forwardUpgrades(port);
}

HttpReply LoopbackGateway::answer(const HttpExchange& exchange) {
  const std::string route = exchange.method + " " + exchange.path;
  std::optional<HttpReply> reply;
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto queued = state_->scripts.find(route);
    if (queued != state_->scripts.end() && !queued->second.empty()) {
      reply = std::move(queued->second.front());
      queued->second.pop_front();
    } else if (auto fixed = state_->fixed.find(route); fixed != state_->fixed.end()) {
      reply = fixed->second;
    } else if (auto custom = state_->handlers.find(route); custom != state_->handlers.end()) {
      handler = custom->second;
    }
  }
  if (!reply) reply = handler ? handler(exchange) : defaultAnswer(route, exchange);
  // Every token reply the gateway sends sets its current tokens.
  if (reply->status >= 200 && reply->status < 300) {
    std::optional<Json> body = Json::parse(reply->body);
    if (body) {
      const std::string access = stringMember(*body, "accessToken");
      if (!access.empty()) {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->access = access;
        state_->refresh = stringMember(*body, "refreshToken");
      }
    }
  }
  return *reply;
}

HttpReply LoopbackGateway::defaultAnswer(const std::string& route, const HttpExchange& exchange) {
  State& s = *state_;
  std::unique_lock<std::mutex> lock(s.mutex);
  auto issue = [&]() {
    ++s.issued;
    return gatewayTokenReply("access-" + std::to_string(s.issued), "refresh-" + std::to_string(s.issued),
                             s.expiresIn);
  };
  const bool bearerOk = !s.access.empty() && exchange.header("authorization") == "Bearer " + s.access;
  const HttpReply unauthorised = gatewayJson(401, R"({"error":"UNAUTHORIZED"})");
  const Json body = bodyOf(exchange);

  if (route == "GET /auth/login") return gatewayJson(405, R"({"error":"METHOD_NOT_ALLOWED"})");
  if (route == "POST /auth/login") {
    if (stringMember(body, "userId") != s.userId || stringMember(body, "password") != s.password)
      return gatewayJson(401, R"({"error":"INVALID_CREDENTIALS"})");
    return issue();
  }
  if (route == "POST /auth/register") return issue();
  if (route == "POST /auth/ibuv") {
    HttpReply reply = issue();
    std::optional<Json> tokens = Json::parse(reply.body);
    Json verdict = Json::object();
    verdict.set("opcode", 41763);
    verdict.set("result", 1);
    tokens->set("ibuvResult", verdict);
    reply.body = tokens->dump();
    return reply;
  }
  if (route == "POST /auth/refresh") {
    const std::string presented = stringMember(body, "refreshToken");
    if (presented.empty() || presented != s.refresh)
      return gatewayJson(401, R"({"error":"SESSION_EXPIRED"})");
    return issue();
  }
  if (route == "GET /shards/public") {
    Json reply = Json::object();
    reply.set("shards", s.shards);
    return gatewayJson(200, reply.dump());
  }
  if (!bearerOk) return unauthorised;
  if (route == "POST /admission") return admissionAdmitted();
  if (route == "GET /shards") {
    Json reply = Json::object();
    reply.set("shards", s.shards);
    return gatewayJson(200, reply.dump());
  }
  if (route == "GET /characters") return gatewayJson(200, s.charactersReply.dump());
  if (route.rfind("POST /characters/", 0) == 0) {
    Json reply = Json::object();
    const Json* list = s.charactersReply.find("characters");
    reply.set("characters", list ? *list : Json::array());
    return gatewayJson(200, reply.dump());
  }
  return gatewayJson(404, R"({"error":"NOT_FOUND"})");
}

}  // namespace vantrel::test
