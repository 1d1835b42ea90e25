// Helpers shared by the remote configuration tests: outcomes printed by word,
// documents signed with the harness key and a bounded wait for the worker.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "assets/remote_config_document.h"
#include "tests/support/asset_host.h"

namespace vantrel::assets {

inline void PrintTo(FetchOutcome outcome, std::ostream* os) {
  *os << fetchOutcomeWord(outcome);
}

}  // namespace vantrel::assets

namespace vantrel::assets::fixture {

// The harness key's signature of `text`: Base64 and a line feed.
inline std::string signConfig(const std::string& text) {
  return test::harnessKey().signatureText(text);
}

// Waits (up to 20 s, an upper bound only) until `done` holds.
inline bool waitForConfig(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace vantrel::assets::fixture
