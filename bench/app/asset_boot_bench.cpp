// A cold tier-0 boot from the loopback asset host over TLS: the asset boot
// from `start` to phase 4 on an empty data folder (release channel, open, sync
// of the signed documents, ranged blob downloads on 6 workers, installs with
// their syncs and renames), for a release of 48 files of 4 MiB (192 MiB).
// Baseline in the same run: plain HttpTransport GETs of the same blobs on 6
// threads plus OpenSSL's SHA-256 of each, nothing written. The ratio is the
// share of the store's scheduling, ranges and installs.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/boot/asset_boot.h"
#include "bench/support/ratios.h"
#include "core/net/http_transport.h"
#include "tests/support/asset_host.h"
#include "tests/support/test_pki.h"

namespace {

namespace fs = std::filesystem;
using namespace vantrel;

constexpr int kBootFiles = 48;
constexpr size_t kBootFileBytes = 4u << 20;

struct BootFixture {
  test::LoopbackAssetHost host;
  test::BuiltRelease release;
  uint64_t bytes = 0;
  BootFixture() {
    std::mt19937_64 rng(5);
    test::ReleaseSpec spec;
    spec.version = 1;
    spec.chunkSize = kBootFileBytes;
    test::GroupSpec core{"core", 0, "", false, std::nullopt, {}, {}};
    for (int i = 0; i < kBootFiles; ++i) {
      std::string content(kBootFileBytes, '\0');
      for (char& c : content) c = static_cast<char>(rng());
      core.files.push_back({"data/file" + std::to_string(i) + ".bin", std::move(content), -1});
      bytes += kBootFileBytes;
    }
    spec.groups = {core};
    release = test::buildRelease(spec);
    host.publish(release);
  }
};

BootFixture& bootFixture() {
  static BootFixture fixture;
  return fixture;
}

void BM_ColdTier0Boot(benchmark::State& state) {
  BootFixture& f = bootFixture();
  const fs::path data = fs::temp_directory_path() / ("vantrel-boot-bench-" + std::to_string(::getpid()));
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(data, ec);
    state.ResumeTiming();
    vantrel_app::AssetBoot boot;
    vantrel_app::AssetBoot::Config config;
    config.dataDir = data.string();
    config.assetBaseUrl = f.host.baseUrl();
    config.caBundle = test::trustedIdentity().caPem;
    // The harness key through the store's configuration: a release build
    // reads no test key from the environment.
    boot.seams.storeConfig = [](assets::AssetStore::Config& store) {
      store.trustedKeys = {assets::TrustedKey{"k1", test::harnessKey().publicKey()}};
    };
    boot.start(std::move(config));
    while (boot.phase.load() != vantrel_app::AssetBoot::Ready) {
      if (boot.phase.load() == vantrel_app::AssetBoot::Failed) {
        state.SkipWithError("the boot failed");
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    boot.stop();
  }
  std::error_code ec;
  fs::remove_all(data, ec);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_ColdTier0Boot)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainGetsAndSha256(benchmark::State& state) {
  BootFixture& f = bootFixture();
  std::vector<std::string> wires;
  for (const auto& [wire, bytes] : f.release.blobs) wires.push_back(wire);
  for (auto _ : state) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
      threads.emplace_back([&] {
        net::HttpTransportOptions options;
        options.caBundle = test::trustedIdentity().caPem;
        const auto transport = net::makeHttpTransport(options);
        EVP_MD* sha = EVP_MD_fetch(nullptr, "SHA256", nullptr);
        for (size_t i = next++; i < wires.size(); i = next++) {
          net::HttpRequest request;
          request.method = "GET";
          request.url = f.host.baseUrl() + test::blobPathOf(wires[i]);
          const net::HttpResponse answer = transport->send(request);
          unsigned char digest[32];
          unsigned int length = 0;
          EVP_Digest(answer.body.data(), answer.body.size(), digest, &length, sha, nullptr);
          if (answer.status != 200) failed = true;
          benchmark::DoNotOptimize(digest);
        }
        EVP_MD_free(sha);
      });
    }
    for (std::thread& t : threads) t.join();
    if (failed) state.SkipWithError("a GET failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_PlainGetsAndSha256)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::runWithRatios(argc, argv, "asset_boot",
                                       {{"BM_ColdTier0Boot", "BM_PlainGetsAndSha256"}});
}
