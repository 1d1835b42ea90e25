#include "tests/support/dev_game_server.h"

#include <mutex>

namespace vantrel::test {

namespace {

RealtimeGameServer::Options plainGame() {
  RealtimeGameServer::Options o;
  o.tls = false;
  o.answerEnterWorld = true;
  return o;
}

LoopbackHttpsServer::Options plainHttp() {
  LoopbackHttpsServer::Options o;
  o.tls = false;
  return o;
}

}  // namespace

struct DevGameServer::State {
  std::mutex mutex;
  std::string token = "dev-token-1";
  std::string characters = R"({"characters":[{"characterId":42,"name":"Tester"}]})";
};

DevGameServer::DevGameServer() : game_(plainGame()), http_(plainHttp()), state_(std::make_shared<State>()) {
  http_.forwardUpgrades(game_.wss().port());
  std::shared_ptr<State> state = state_;
  http_.route("/auth/dev", [state](const HttpExchange& ex) {
    if (ex.method != "POST") return HttpReply{405, {}, "POST only"};
    std::lock_guard<std::mutex> lock(state->mutex);
    return HttpReply{
        200, {{"content-type", "application/json"}}, "{\"accessToken\":\"" + state->token + "\"}"};
  });
  http_.route("/characters", [state](const HttpExchange& ex) {
    std::lock_guard<std::mutex> lock(state->mutex);
    if (ex.header("authorization") != "Bearer " + state->token) return HttpReply{401, {}, "{}"};
    return HttpReply{200, {{"content-type", "application/json"}}, state->characters};
  });
}

DevGameServer::~DevGameServer() {
  stop();
}

void DevGameServer::setToken(const std::string& token) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->token = token;
}

void DevGameServer::setCharacters(const std::string& body) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->characters = body;
}

std::string DevGameServer::address() const {
  return "127.0.0.1:" + std::to_string(http_.port());
}

void DevGameServer::stop() {
  http_.stop();
  game_.wss().stop();
}

}  // namespace vantrel::test
