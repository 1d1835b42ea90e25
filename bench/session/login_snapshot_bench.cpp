// The copy of the login flow's state that the start screens take every frame:
// LoginFlow::snapshot with a full roster (8 characters with their equipment,
// 40 channels), beside copying the same record without the lock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/session/login_flow.h"
#include "tests/support/loopback_gateway.h"
#include "tests/support/test_pki.h"

namespace {

using vantrel::net::Json;
using vantrel_app::LoginFlow;

Json fullRoster() {
  Json characters = Json::array();
  for (int i = 0; i < 8; ++i) {
    Json c = Json::object();
    c.set("characterId", 100 + i);
    c.set("name", "Character" + std::to_string(i));
    c.set("level", 40 + i);
    c.set("refCharId", 1907);
    c.set("regionId", 25000);
    Json equip = Json::array();
    for (int slot = 0; slot < 10; ++slot) {
      Json pair = Json::array();
      pair.arrayValue.push_back(Json(slot));
      pair.arrayValue.push_back(Json("ITEM_CH_EQUIPMENT_SLOT_" + std::to_string(slot) + "_A_RARE"));
      equip.arrayValue.push_back(pair);
    }
    c.set("equip", equip);
    Json avatar = Json::array();
    for (int slot = 0; slot < 4; ++slot) {
      Json pair = Json::array();
      pair.arrayValue.push_back(Json(slot));
      pair.arrayValue.push_back(Json("AVATAR_HAT_" + std::to_string(slot)));
      avatar.arrayValue.push_back(pair);
    }
    c.set("avatar", avatar);
    characters.arrayValue.push_back(c);
  }
  Json reply = Json::object();
  reply.set("characters", characters);
  return reply;
}

Json fortyChannels() {
  Json shards = Json::array();
  for (int i = 1; i <= 40; ++i) {
    Json s = Json::object();
    s.set("channelId", i);
    s.set("load", i % 3 == 0 ? "high" : "low");
    s.set("status", "open");
    shards.arrayValue.push_back(s);
  }
  return shards;
}

// A flow signed in at the loopback gateway with the full roster loaded.
struct SignedIn {
  vantrel::test::LoopbackGateway gateway;
  LoginFlow flow;
  bool ready = false;

  SignedIn() {
    gateway.setCharactersReply(fullRoster());
    gateway.setShards(fortyChannels());
    flow.configure(gateway.url(), vantrel::test::trustedIdentity().caPem);
    flow.login("u", "p");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
      const LoginFlow::Snapshot s = flow.snapshot();
      if (s.state == LoginFlow::Ready) {
        ready = s.characters.size() == 8 && s.channels.size() == 40;
        break;
      }
      if (s.state == LoginFlow::Failed) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
};

SignedIn& signedIn() {
  static SignedIn instance;
  return instance;
}

void BM_LoginSnapshot(benchmark::State& state) {
  SignedIn& s = signedIn();
  if (!s.ready) {
    state.SkipWithError("the roster did not load");
    return;
  }
  for (auto _ : state) {
    LoginFlow::Snapshot copy = s.flow.snapshot();
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_LoginSnapshot);

void BM_SnapshotCopyWithoutLock(benchmark::State& state) {
  SignedIn& s = signedIn();
  if (!s.ready) {
    state.SkipWithError("the roster did not load");
    return;
  }
  const LoginFlow::Snapshot source = s.flow.snapshot();
  for (auto _ : state) {
    LoginFlow::Snapshot copy = source;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_SnapshotCopyWithoutLock);

}  // namespace

BENCHMARK_MAIN();
