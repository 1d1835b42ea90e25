// Helpers of the game session tests: the test CA made trusted through the
// build's run-time override, pumping a session until something happens, and a
// session in the world of a loopback game server.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/session/game_session.h"
#include "tests/support/realtime_game_server.h"
#include "tests/support/test_pki.h"

namespace vantrel_app::testing {

// Writes the test CA to a file once and names it in VANTREL_TEST_CA_BUNDLE,
// the override through which test builds trust extra roots.
// The variable is set on every call: other tests of the program unset it when
// they end.
inline void trustTestCa() {
  static const std::filesystem::path file = [] {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("vantrel-session-ca-" + std::to_string(::getpid()) + ".pem");
    std::ofstream(path, std::ios::binary) << vantrel::test::trustedIdentity().caPem;
    return path;
  }();
  ::setenv("VANTREL_TEST_CA_BUNDLE", file.c_str(), 1);
}

// Pumps the session (and flushes its intents) until `done` holds; false when
// `seconds` pass first.
inline bool pumpUntil(GameSession& session, const std::function<bool()>& done, double seconds = 10) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    session.pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Waits (without pumping) until `done` holds or `seconds` pass.
inline bool waitUntil(const std::function<bool()>& done, double seconds = 10) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The frames of one code the client sent on a connection.
inline std::vector<vantrel::test::RealtimeFrame> framesWithCode(
    const vantrel::test::RealtimeGameServer& server, const vantrel::test::WsServerConnection& connection,
    uint16_t code) {
  std::vector<vantrel::test::RealtimeFrame> out;
  for (auto& f : server.framesFrom(connection))
    if (f.code == code) out.push_back(std::move(f));
  return out;
}

// A session connected over TLS to a loopback game server that answers the
// hello and the world entry; `enter` pumps until the session is in the world.
struct LoopbackSession {
  LoopbackSession() {
    trustTestCa();
    vantrel::test::RealtimeGameServer::Options o;
    o.answerEnterWorld = true;
    server = std::make_unique<vantrel::test::RealtimeGameServer>(o);
  }

  ConnectTarget target() const {
    ConnectTarget t;
    t.realtimeUrl = server->url();
    t.tokenProvider = [] { return std::string("T"); };
    t.characterId = 42;
    t.language = "en";
    return t;
  }

  // Connects and pumps until in the world; the server's connection.
  std::shared_ptr<vantrel::test::WsServerConnection> enter(size_t connectionIndex = 0) {
    session.connect(target());
    if (!pumpUntil(session, [&] { return session.inWorld; })) return nullptr;
    return server->wss().waitForConnection(connectionIndex, std::chrono::seconds(5));
  }

  std::unique_ptr<vantrel::test::RealtimeGameServer> server;
  GameSession session;
};

}  // namespace vantrel_app::testing
