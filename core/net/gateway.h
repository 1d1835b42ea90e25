// The client's path to the gateway's HTTP JSON API: authentication (login with
// its eviction wait and image challenge, registration, refresh) and the lobby
// calls (admission, shard and character lists, character mutations, help
// requests). Every call blocks on the caller's thread and reports failure by
// value with the gateway's upper-case codes; none throws for a gateway answer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/net/http_transport.h"

namespace vantrel::net {

struct AuthTokens {
  std::string accessToken;
  std::string refreshToken;
  int32_t expiresIn = 0;  // seconds; 0 when the gateway gave none
  std::string role;
};

struct GatewayError {
  std::string code;   // empty on success
  int32_t status = 0; // HTTP status; 0 when the transport failed
  Json body;          // the parsed answer; null when empty, not JSON, or no request was sent
  int32_t retryAfterSeconds = 0;
};

template <typename T>
struct GatewayResult {
  bool ok = false;
  T value{};
  GatewayError error;

  static GatewayResult success(T v) {
    GatewayResult r;
    r.ok = true;
    r.value = std::move(v);
    return r;
  }
  static GatewayResult failure(GatewayError e) {
    GatewayResult r;
    r.error = std::move(e);
    return r;
  }
  // The same failure as another call's result.
  template <typename U>
  static GatewayResult failure(const GatewayResult<U>& other) {
    return failure(other.error);
  }
};

struct LobbyData {
  Json admission;    // the admission answer
  Json shards;       // the "shards" array
  Json characters;   // the "characters" array
  Json betaStarter;  // object when enabled with a "builds" array, else null
  Json classes;      // "creation"."classes" when an array, else null
};

struct LoginOptions {
  // Shows the image challenge and returns the typed answer; no value: none given.
  std::function<std::optional<std::string>(const Json& challenge, const Json& ibuvResult)> solver;
  // Told each time login waits while another connection of the account is evicted.
  std::function<void(const Json& eviction)> onEviction;
  // Performs a wait; when empty the calling thread sleeps.
  std::function<void(int64_t milliseconds)> sleep;
  // How long, from the start of the call, login keeps waiting for evictions.
  int64_t evictionWaitMs = 45000;
};

class GatewayClient {
 public:
  // `gatewayUrl` may be the gateway's HTTP URL or the realtime WebSocket URL.
  // An http:// or ws:// URL whose host is not loopback is refused (logged):
  // every call then fails as if the network were down, and no password or
  // token is ever sent in clear.
  GatewayClient(std::string gatewayUrl, std::shared_ptr<HttpTransport> transport);
  GatewayClient(const GatewayClient&) = delete;
  GatewayClient& operator=(const GatewayClient&) = delete;

  const std::string& baseUrl() const { return baseUrl_; }
  std::string accessToken() const;
  std::string refreshToken() const;
  void setTokens(const AuthTokens& tokens);

  // Authentication: each stores the tokens on success.
  GatewayResult<AuthTokens> login(const std::string& userId, const std::string& password,
                                  const LoginOptions* options);
  GatewayResult<AuthTokens> registerAccount(const std::string& userId, const std::string& password,
                                            const Json* captcha);
  GatewayResult<AuthTokens> refresh();

  // Lobby calls.
  GatewayResult<Json> admission();
  GatewayResult<Json> publicShards();
  GatewayResult<Json> shards();
  GatewayResult<Json> characters();
  GatewayResult<LobbyData> loadLobby();
  GatewayResult<Json> createCharacter(Json fields);
  GatewayResult<Json> deleteCharacter(int64_t characterId);
  GatewayResult<Json> restoreCharacter(int64_t characterId);
  // The common body of the three mutations: action "create", "delete" or "restore".
  GatewayResult<Json> mutateCharacter(const std::string& action, Json fields);
  GatewayResult<Json> submitHelpRequest(const Json& request);
  // True when the gateway answered at all below 500.
  bool isReachable();

 private:
  HttpResponse request(const std::string& method, const std::string& path, const Json* body, bool withAuth);
  GatewayResult<AuthTokens> postAuth(const std::string& path, const Json& body, const LoginOptions* options);
  GatewayResult<AuthTokens> solveImageChallenge(Json body, const LoginOptions& options);
  GatewayResult<Json> shardList(const std::string& path, bool withAuth);

  std::string baseUrl_;
  std::string refusal_;  // why the URL may not carry credentials; empty when it may
  std::shared_ptr<HttpTransport> transport_;
  mutable std::mutex tokenMutex_;
  std::mutex refreshMutex_;  // always taken before tokenMutex_
  AuthTokens tokens_;
};

// "ws://" → "http://", "wss://" → "https://", then scheme and authority only, and one "/".
std::string gatewayHttpBase(std::string url);
// The body as JSON; null for an empty text or one that does not parse.
Json parseGatewayBody(const std::string& text);
// "retry-after" of plain decimal digits above 0, at most 3600; else `fallback`.
int retryAfterSeconds(const HttpResponse& response, int fallback);
// A version-4 UUID in lower-case hex from the calling thread's own generator.
std::string newOperationId();
// A 428 answer carrying an image challenge of the one accepted shape.
bool isImageChallenge(const Json& body);

}  // namespace vantrel::net
