// Staging a 64 MiB release package as the self-updater does after the
// download (SHA-256 of the body, the package written to disk, safe unpacking
// of its entries into a fresh stage folder), beside a plain write of the same
// bytes to disk plus OpenSSL's one-shot SHA-256 of them: the difference is the
// unpacker's share.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "assets/digest.h"
#include "assets/safe_unpack.h"
#include "bench/support/ratios.h"
#include "tests/support/release_package.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kPackageFiles = 64;
constexpr size_t kFileBytes = 1u << 20;  // 64 files of 1 MiB: 64 MiB unpacked

std::string randomBytes(size_t count, uint64_t seed) {
  std::string s(count, '\0');
  std::mt19937_64 rng(seed);
  for (size_t i = 0; i + 8 <= s.size(); i += 8) {
    const uint64_t v = rng();
    std::memcpy(&s[i], &v, 8);
  }
  return s;
}

// A release package of incompressible files, stored as a release's binaries
// mostly are; made once.
const std::string& package() {
  static const std::string bytes = [] {
    std::vector<vantrel::test::PackageEntry> entries;
    entries.push_back({"vantrel-7/vantrel", vantrel::test::PackageEntry::Type::File, "#!/bin/sh\n", 0755});
    for (size_t i = 0; i < kPackageFiles; ++i)
      entries.push_back({"vantrel-7/data-" + std::to_string(i / 8) + "/part" + std::to_string(i) + ".bin",
                         vantrel::test::PackageEntry::Type::File, randomBytes(kFileBytes, i), 0644, "",
                         true});
    return vantrel::test::zipPackage(entries);
  }();
  return bytes;
}

struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("vantrel-self-update-bench-" + std::to_string(::getpid()));
  Scratch() { fs::create_directories(dir); }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

bool writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

void BM_StageReleasePackage(benchmark::State& state) {
  const std::string& bytes = package();
  Scratch scratch;
  const fs::path zip = scratch.dir / "update.zip";
  const fs::path stage = scratch.dir / "stage";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(stage);
    fs::create_directories(stage);
    state.ResumeTiming();
    const std::string digest = vantrel::assets::sha256Hex(bytes);
    benchmark::DoNotOptimize(digest);
    if (!writeBytes(zip, bytes)) state.SkipWithError("write failed");
    const auto result = vantrel::assets::unpackZip(zip.string(), stage.string());
    if (!result.ok) state.SkipWithError(result.error.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_CopyAndOpenSslSha256(benchmark::State& state) {
  const std::string& bytes = package();
  Scratch scratch;
  const fs::path copy = scratch.dir / "copy.bin";
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  for (auto _ : state) {
    EVP_Digest(bytes.data(), bytes.size(), md, &length, EVP_sha256(), nullptr);
    benchmark::DoNotOptimize(md);
    if (!writeBytes(copy, bytes)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

}  // namespace

BENCHMARK(BM_StageReleasePackage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyAndOpenSslSha256)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<vantrel::bench::RatioPair> pairs = {{"BM_StageReleasePackage", "BM_CopyAndOpenSslSha256"}};
  vantrel::bench::RatioReporter reporter(pairs);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios("bench_assets_self_update_bench");
  benchmark::Shutdown();
  return 0;
}
