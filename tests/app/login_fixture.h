// A login flow configured against the loopback gateway over TLS with the test
// CA, a data folder of its own and the program log captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "app/session/login_flow.h"
#include "core/json.h"
#include "tests/app/log_capture.h"
#include "tests/support/loopback_gateway.h"
#include "tests/support/test_pki.h"

namespace vantrel_app::testing {

using Snapshot = LoginFlow::Snapshot;

// Polls `done` every 2 ms for up to `seconds`; true once it held.
inline bool eventually(const std::function<bool()>& done, double seconds = 15) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline vantrel::net::Json json(const std::string& text) {
  return *vantrel::net::Json::parse(text);
}

class LoginFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    dir = std::filesystem::temp_directory_path() /
          ("vantrel-login-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    flow.configure(gateway.url(), vantrel::test::trustedIdentity().caPem);
    flow.store = SessionStore(dir.string());
  }
  void TearDown() override {
    flow.stop();
    std::filesystem::remove_all(dir);
  }

  // The snapshot once `done` holds for it (fails the test after 15 s).
  Snapshot waitFor(const std::function<bool(const Snapshot&)>& done) {
    Snapshot last;
    const bool ok = eventually([&] {
      last = flow.snapshot();
      return done(last);
    });
    EXPECT_TRUE(ok) << "snapshot state " << last.state << " version " << last.version << " error "
                    << last.errorCode;
    return last;
  }
  Snapshot waitForState(int32_t state) {
    return waitFor([state](const Snapshot& s) { return s.state == state; });
  }
  // Waits until no job runs: a job publishes its outcome just before it ends.
  void settle() {
    EXPECT_TRUE(eventually([&] { return !flow.isBusy(); }));
  }

  std::string file(const char* name) const {
    std::ifstream in(dir.string() + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool has(const char* name) const { return std::filesystem::exists(dir.string() + name); }
  void put(const char* name, const std::string& bytes) const {
    std::ofstream(dir.string() + name, std::ios::binary) << bytes;
  }
  // A saved session holding `refresh`, valid for a week from now.
  void saveSession(const std::string& refresh, int64_t characterId = -1) const {
    SavedSession session;
    session.refreshToken = refresh;
    session.characterId = characterId;
    session.userId = "u";
    flow.store.save(session, wallNowMs(), 604800000);
  }
  // Lines logged under the login flow's tag.
  std::vector<std::string> loginLog() const { return log.lines("VantrelLogin"); }
  // Whether `line` is logged, waiting a little for it: a job logs some lines
  // after it published its outcome.
  bool logged(const std::string& line) const {
    return eventually(
        [&] {
          for (const auto& l : loginLog())
            if (l == line) return true;
          return false;
        },
        10);
  }

  LogCapture log;
  vantrel::test::LoopbackGateway gateway;
  std::filesystem::path dir;
  LoginFlow flow;
};

}  // namespace vantrel_app::testing
