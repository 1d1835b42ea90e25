// Admission, shard and character lists, the lobby bootstrap, character
// mutations, help requests and the reachability probe of GatewayClient.
#include "core/net/gateway.h"

namespace vantrel::net {

namespace {

bool is2xx(int status) { return status >= 200 && status <= 299; }

const Json* member(const Json& body, std::string_view key) {
  return body.type == Json::Type::Object ? body.find(key) : nullptr;
}

bool isArray(const Json* v) { return v && v->type == Json::Type::Array; }

GatewayError makeError(std::string code, int status, Json body = Json()) {
  return GatewayError{std::move(code), status, std::move(body), 0};
}

// The answer's "error" when it is a non-empty string, else `fallback`.
std::string errorCode(const Json& body, const char* fallback) {
  std::string code = jsonString(member(body, "error"));
  return code.empty() ? fallback : code;
}

}  // namespace

GatewayResult<Json> GatewayClient::admission() {
  HttpResponse res = request("POST", "/admission", nullptr, true);
  Json body = parseGatewayBody(res.body);
  if (res.status == 403 && jsonString(member(body, "reason")) == "banned")
    return GatewayResult<Json>::failure(makeError("ACCOUNT_BANNED", 403, std::move(body)));
  if (!is2xx(res.status)) return GatewayResult<Json>::failure(makeError("GATEWAY_UNAVAILABLE", res.status, std::move(body)));
  const Json* status = member(body, "status");
  bool string = status && status->type == Json::Type::String;
  if (string && (status->stringValue == "admitted" || status->stringValue == "queued"))
    return GatewayResult<Json>::success(std::move(body));
  return GatewayResult<Json>::failure(makeError("SERVER_FULL", res.status, std::move(body)));
}

GatewayResult<Json> GatewayClient::shardList(const std::string& path, bool withAuth) {
  HttpResponse res = request("GET", path, nullptr, withAuth);
  Json body = parseGatewayBody(res.body);
  const Json* list = member(body, "shards");
  if (is2xx(res.status) && isArray(list) && !list->arrayValue.empty()) return GatewayResult<Json>::success(*list);
  return GatewayResult<Json>::failure(makeError("NO_SHARDS", res.status, std::move(body)));
}

GatewayResult<Json> GatewayClient::publicShards() { return shardList("/shards/public", false); }

GatewayResult<Json> GatewayClient::shards() {
  if (accessToken().empty()) return GatewayResult<Json>::failure(makeError("NO_SHARDS", 401));
  return shardList("/shards", true);
}

GatewayResult<Json> GatewayClient::characters() {
  HttpResponse res = request("GET", "/characters", nullptr, true);
  Json body = parseGatewayBody(res.body);
  if (is2xx(res.status) && isArray(member(body, "characters"))) return GatewayResult<Json>::success(std::move(body));
  return GatewayResult<Json>::failure(makeError("CHARACTERS_UNAVAILABLE", res.status, std::move(body)));
}

GatewayResult<LobbyData> GatewayClient::loadLobby() {
  using Result = GatewayResult<LobbyData>;
  auto admitted = admission();
  if (!admitted.ok) return Result::failure(admitted);
  if (jsonString(member(admitted.value, "status")) != "admitted")
    return Result::failure(makeError("SERVER_FULL", 200, std::move(admitted.value)));
  auto shardResult = shards();
  if (!shardResult.ok) return Result::failure(shardResult);
  auto roster = characters();
  if (!roster.ok) return Result::failure(roster);

  LobbyData lobby;
  lobby.admission = std::move(admitted.value);
  lobby.shards = std::move(shardResult.value);
  lobby.characters = *roster.value.find("characters");
  const Json* beta = member(roster.value, "betaStarter");
  if (beta && beta->type == Json::Type::Object) {
    const Json* enabled = beta->find("enabled");
    if (enabled && enabled->type == Json::Type::Bool && enabled->boolValue && isArray(beta->find("builds")))
      lobby.betaStarter = *beta;
  }
  const Json* creation = member(roster.value, "creation");
  if (creation && creation->type == Json::Type::Object && isArray(creation->find("classes")))
    lobby.classes = *creation->find("classes");
  return Result::success(std::move(lobby));
}

GatewayResult<Json> GatewayClient::mutateCharacter(const std::string& action, Json fields) {
  Json body = Json::object();
  body.set("operationId", newOperationId());
  if (fields.type == Json::Type::Object)
    for (auto& [key, value] : fields.objectValue) body.set(key, std::move(value));
  HttpResponse res = request("POST", "/characters/" + action, &body, true);
  Json answer = parseGatewayBody(res.body);
  const Json* list = member(answer, "characters");
  if (is2xx(res.status) && isArray(list)) return GatewayResult<Json>::success(*list);
  std::string code = errorCode(answer, "CHARACTER_MUTATION_FAILED");  // before the answer is moved
  return GatewayResult<Json>::failure(makeError(std::move(code), res.status, std::move(answer)));
}

GatewayResult<Json> GatewayClient::createCharacter(Json fields) { return mutateCharacter("create", std::move(fields)); }

GatewayResult<Json> GatewayClient::deleteCharacter(int64_t characterId) {
  Json fields = Json::object();
  fields.set("characterId", characterId);
  return mutateCharacter("delete", std::move(fields));
}

GatewayResult<Json> GatewayClient::restoreCharacter(int64_t characterId) {
  Json fields = Json::object();
  fields.set("characterId", characterId);
  return mutateCharacter("restore", std::move(fields));
}

GatewayResult<Json> GatewayClient::submitHelpRequest(const Json& request) {
  if (accessToken().empty()) return GatewayResult<Json>::failure(makeError("HELP_REQUEST_UNAVAILABLE", 0));
  Json body = request.type == Json::Type::Object ? request : Json::object();
  if (!body.contains("operationId")) body.set("operationId", newOperationId());
  HttpResponse res = this->request("POST", "/help-requests", &body, true);
  Json answer = parseGatewayBody(res.body);
  const Json* stored = member(answer, "request");
  if (is2xx(res.status) && stored && stored->type != Json::Type::Null) return GatewayResult<Json>::success(*stored);
  std::string code = errorCode(answer, "HELP_REQUEST_UNAVAILABLE");  // before the answer is moved
  return GatewayResult<Json>::failure(makeError(std::move(code), res.status, std::move(answer)));
}

bool GatewayClient::isReachable() {
  HttpResponse res = request("GET", "/auth/login", nullptr, false);
  return res.status >= 1 && res.status <= 499;
}

}  // namespace vantrel::net
