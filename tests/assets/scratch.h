// Helpers shared by the asset tests: a scratch folder per test and small file
// writers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "assets/signed_document.h"
#include "tests/support/asset_host.h"

namespace vantrel::assets {

// Outcomes print by name in test failures.
inline void PrintTo(Outcome outcome, std::ostream* os) {
  *os << outcomeName(outcome);
}

}  // namespace vantrel::assets

namespace vantrel::assets::fixture {

namespace fs = std::filesystem;

// A fresh folder named after the running test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::path(::testing::TempDir()) / ("assets-" + std::string(info->test_suite_name()) + "-" +
                                              info->name() + "-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(path_, ec);
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& relative) const { return path_ / relative; }

 private:
  fs::path path_;
};

inline void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The harness key as the only trusted key, under `keyId`.
inline std::vector<TrustedKey> harnessKeys(const std::string& keyId = "k1") {
  return {TrustedKey{keyId, test::harnessKey().publicKey()}};
}

}  // namespace vantrel::assets::fixture
