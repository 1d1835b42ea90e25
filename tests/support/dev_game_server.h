// A development game server on 127.0.0.1, as the development login expects
// one: plain HTTP that answers POST /auth/dev with an access token and
// GET /characters with a character list, and hands the WebSocket upgrade at
// /realtime on the same port to a (plain) loopback game server that enters the
// world on EnterWorld. Every HTTP request and every realtime frame is kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tests/support/https_server.h"
#include "tests/support/realtime_game_server.h"

namespace vantrel::test {

class DevGameServer {
 public:
  DevGameServer();
  ~DevGameServer();
  DevGameServer(const DevGameServer&) = delete;
  DevGameServer& operator=(const DevGameServer&) = delete;

  // The token /auth/dev hands out and /characters expects as the bearer.
  void setToken(const std::string& token);
  // The body of a 200 answer to an authorised GET /characters.
  void setCharacters(const std::string& body);

  // "127.0.0.1:<port>".
  std::string address() const;
  uint16_t port() const { return http_.port(); }
  LoopbackHttpsServer& http() { return http_; }
  RealtimeGameServer& game() { return game_; }
  void stop();

 private:
  RealtimeGameServer game_;
  LoopbackHttpsServer http_;
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace vantrel::test
