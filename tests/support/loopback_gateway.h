// A loopback game gateway for tests, on LoopbackHttpsServer (TLS with the test
// PKI by default): the gateway's HTTP JSON API with every route the login flow
// calls, each scriptable per test, and every request recorded with its headers
// and body.
//
// Unscripted requests get the answers of a working gateway that keeps one
// account ("u" / "p") and its tokens: login, registration and an answered
// image challenge issue an access and a refresh token; a refresh of the current
// refresh token rotates both and any other refresh token is refused with 401;
// the lobby calls (admission, shards, characters, character mutations) admit
// only the current access token as bearer (401 otherwise). Every token reply
// the gateway sends, scripted ones included, becomes its current tokens.
//
// Routes are named "METHOD /path": "POST /auth/login", "GET /auth/login" (the
// reachability probe), "POST /auth/ibuv", "POST /auth/register",
// "POST /auth/refresh", "POST /admission", "GET /shards", "GET /shards/public",
// "GET /characters", "POST /characters/create", "POST /characters/delete",
// "POST /characters/restore".
//
// The client derives the realtime address from the gateway's, so upgrades to
// "/realtime" are handed to a plain (ws://) loopback game server set with
// forwardRealtime.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/json.h"
#include "tests/support/https_server.h"

namespace vantrel::test {

// {"accessToken":…,"refreshToken":…,"expiresIn":…,"role":…}; an empty refresh
// token or role leaves that member out, an expiresIn below 0 too.
HttpReply gatewayTokenReply(const std::string& access, const std::string& refresh, int expiresIn = 3600,
                            const std::string& role = "player");
// 2xx admission answers: {"status":"queued","position":…,"retryAfterMs":…} and
// {"status":"admitted"}.
HttpReply admissionQueued(int position, int retryAfterMs);
HttpReply admissionAdmitted();
// A JSON answer with the given status and body text.
HttpReply gatewayJson(int status, const std::string& body);

class LoopbackGateway {
 public:
  struct Options {
    bool tls = true;
  };
  using Handler = std::function<HttpReply(const HttpExchange&)>;

  LoopbackGateway();
  explicit LoopbackGateway(Options options);
  ~LoopbackGateway();
  LoopbackGateway(const LoopbackGateway&) = delete;
  LoopbackGateway& operator=(const LoopbackGateway&) = delete;

  uint16_t port() const;
  // "https://127.0.0.1:<port>" + path.
  std::string url(const std::string& path = "") const;

  // Answers the next requests of `route` with `replies`, one each, in order,
  // then goes back to the default answers.
  void script(const std::string& route, std::vector<HttpReply> replies);
  // Answers every request of `route` with `reply`.
  void always(const std::string& route, HttpReply reply);
  // Answers every request of `route` through `handler`.
  void handle(const std::string& route, Handler handler);
  // Drops the script, the fixed answer and the handler of `route`.
  void clearScript(const std::string& route);

  // The account the default login accepts.
  void setAccount(const std::string& userId, const std::string& password);
  // The current tokens, as if the gateway had issued them (a saved session's
  // refresh token, for instance).
  void setTokens(const std::string& access, const std::string& refresh);
  std::string accessToken() const;
  std::string refreshToken() const;
  // "expiresIn" of the default token replies (3600).
  void setExpiresIn(int seconds);
  // The reply object of GET /characters (default: two characters, one class
  // offered with weapons and protectors, one without protectors, and a
  // starter build) and the "shards" array of both shard lists.
  void setCharactersReply(net::Json reply);
  void setShards(net::Json shards);

  std::vector<HttpExchange> requests() const;
  std::vector<HttpExchange> requests(const std::string& route) const;
  size_t count(const std::string& route) const;
  // "METHOD /path" of every request, in order.
  std::vector<std::string> routes() const;

  // Hands WebSocket upgrades (the client opens "/realtime") to the plain
  // server on 127.0.0.1:`port`.
  void forwardRealtime(uint16_t port);

  void stop();

 private:
  struct State;
  HttpReply answer(const HttpExchange& exchange);
  HttpReply defaultAnswer(const std::string& route, const HttpExchange& exchange);

  std::shared_ptr<State> state_;
  std::unique_ptr<LoopbackHttpsServer> server_;
};

}  // namespace vantrel::test
