// Install throughput of the asset store with every blob already downloaded
// (no network): 32 chunked files of 1 MiB (four 256 KiB chunks each) and 16
// bundles of 64 members of 4 KiB, 36 MiB in all, from raw blobs in
// ".assets/dl". Timed from the tier request until the tier is ready; the
// store's open (cached release verified and parsed) and its stop are not timed.
// Baselines over the same blob files: a plain copy of their bytes into one
// file per installed file plus OpenSSL's SHA-256 of them, without and with the
// sync and rename per file that the installers do.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_store.h"
#include "assets/file_io.h"
#include "assets/store/store_state.h"
#include "core/net/http_transport.h"
#include "tests/support/asset_host.h"

namespace {

namespace fs = std::filesystem;
using namespace vantrel;

constexpr int kChunkedFiles = 32;
constexpr size_t kChunkedBytes = 1u << 20;
constexpr int kBundles = 16;
constexpr int kMembers = 64;
constexpr size_t kMemberBytes = 4096;
constexpr int64_t kChunkSize = 256 << 10;

std::string randomBytes(std::mt19937_64& rng, size_t count) {
  std::string s(count, '\0');
  for (size_t i = 0; i < count; ++i) s[i] = static_cast<char>(rng());
  return s;
}

struct Fixture {
  test::BuiltRelease release;
  assets::Manifest manifest;
  uint64_t installedBytes = 0;

  Fixture() {
    std::mt19937_64 rng(11);
    test::ReleaseSpec spec;
    spec.version = 1;
    spec.chunkSize = kChunkSize;
    test::GroupSpec files{"files", 0, "", false, std::nullopt, {}, {}};
    for (int i = 0; i < kChunkedFiles; ++i)
      files.files.push_back({"data/file" + std::to_string(i) + ".bin", randomBytes(rng, kChunkedBytes), -1});
    spec.groups.push_back(files);
    for (int b = 0; b < kBundles; ++b) {
      test::GroupSpec group{"ui" + std::to_string(b), 0, "", false, std::nullopt, {}, {false}};
      for (int m = 0; m < kMembers; ++m)
        group.files.push_back(
            {"ui/" + std::to_string(b) + "/m" + std::to_string(m), randomBytes(rng, kMemberBytes), 0});
      spec.groups.push_back(group);
    }
    release = test::buildRelease(spec);
    assets::parseManifest(release.manifest, manifest);
    for (const assets::ManifestFile& f : manifest.files) installedBytes += static_cast<uint64_t>(f.size);
  }
};

const Fixture& fixture() {
  static const Fixture f;
  return f;
}

fs::path scratch() {
  return fs::temp_directory_path() / ("vantrel-install-bench-" + std::to_string(::getpid()));
}

// A fresh data folder holding the release record and every blob.
void prepare(const fs::path& root) {
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root / ".assets/dl");
  const Fixture& f = fixture();
  assets::writeReleaseRecord(root, f.release.latest, f.release.sig, f.release.manifest);
  for (const auto& [wire, bytes] : f.release.blobs) {
    std::FILE* out = std::fopen((root / ".assets/dl" / (wire + ".blob")).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
}

// The store never asks the network here; a transport that has no answer.
class NoNetwork : public net::HttpTransport {
 public:
  net::HttpResponse send(const net::HttpRequest&) override {
    net::HttpResponse none;
    none.error = "no network in the benchmark";
    return none;
  }
};

void storeInstall(benchmark::State& state) {
  const Fixture& f = fixture();
  const fs::path root = scratch();
  const size_t groups = f.manifest.groups.size();
  for (auto _ : state) {
    state.PauseTiming();
    prepare(root);
    std::mutex mutex;
    std::condition_variable done;
    // Two jobs finishing together may both report their group complete.
    std::set<std::string> ready;
    assets::AssetStore::Config config;
    config.baseUrl = "https://127.0.0.1:1/native/release/";
    config.rootDir = root;
    config.trustedKeys = {assets::TrustedKey{"k1", test::harnessKey().publicKey()}};
    config.workers = static_cast<int32_t>(state.range(0));
    config.transportFactory = [] { return std::make_shared<NoNetwork>(); };
    config.groupReady = [&](const std::string& group) {
      std::lock_guard<std::mutex> lock(mutex);
      ready.insert(group);
      done.notify_all();
    };
    auto store = std::make_unique<assets::AssetStore>(config);
    if (store->open() != assets::Outcome::Ok || !store->hasManifest()) {
      state.SkipWithError("the cached release did not open");
      break;
    }
    state.ResumeTiming();
    store->requestTier(0, assets::Priority::Critical);
    {
      std::unique_lock<std::mutex> lock(mutex);
      done.wait(lock, [&] { return ready.size() >= groups; });
    }
    state.PauseTiming();
    const bool installed = store->isTierReady(0);
    store.reset();
    if (!installed) {
      state.SkipWithError("tier 0 not installed");
      break;
    }
    state.ResumeTiming();
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.installedBytes));
}

// Writes every installed file from its blob files (a bundle read once for all
// its members) and hashes the bytes written, as a plain copy would.
void copyAndHash(benchmark::State& state) {
  const Fixture& f = fixture();
  const fs::path root = scratch();
  const bool synced = state.range(0) != 0;
  EVP_MD* sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  unsigned char md[EVP_MAX_MD_SIZE];
  const auto write = [&](const fs::path& target, const std::vector<std::string_view>& pieces) {
    const fs::path temporary = target.string() + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex2(ctx, sha256, nullptr);
    for (std::string_view piece : pieces) {
      EVP_DigestUpdate(ctx, piece.data(), piece.size());
      std::fwrite(piece.data(), 1, piece.size(), out);
    }
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx, md, &length);
    EVP_MD_CTX_free(ctx);
    benchmark::DoNotOptimize(md);
    std::fflush(out);
    if (synced) ::fsync(::fileno(out));
    std::fclose(out);
    std::error_code ec;
    fs::rename(temporary, target, ec);
  };
  const fs::path dl = root / ".assets/dl";
  for (auto _ : state) {
    state.PauseTiming();
    prepare(root);
    fs::create_directories(root / "out");
    state.ResumeTiming();
    size_t n = 0;
    for (const assets::ManifestGroup& group : f.manifest.groups) {
      std::string bundle;
      if (!group.bundles.empty()) assets::readFileBytes(dl / (group.bundles[0].wireSha256 + ".blob"), bundle);
      for (int32_t index : group.files) {
        const assets::ManifestFile& file = f.manifest.files[static_cast<size_t>(index)];
        const fs::path target = root / "out" / std::to_string(n++);
        if (file.bundle >= 0) {
          write(target, {std::string_view(bundle).substr(file.bundleOffset, static_cast<size_t>(file.size))});
          continue;
        }
        std::vector<std::string> chunks(file.chunks.size());
        std::vector<std::string_view> pieces;
        for (size_t i = 0; i < file.chunks.size(); ++i) {
          assets::readFileBytes(dl / (file.chunks[i].wireSha256 + ".blob"), chunks[i]);
          pieces.push_back(chunks[i]);
        }
        write(target, pieces);
      }
    }
  }
  EVP_MD_free(sha256);
  std::error_code ec;
  fs::remove_all(root, ec);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.installedBytes));
}

BENCHMARK(storeInstall)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(copyAndHash)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
