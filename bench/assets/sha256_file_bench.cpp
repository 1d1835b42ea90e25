// sha256FileHex of a 256 MiB file (in the page cache after it is written),
// beside OpenSSL's one-shot SHA-256 of the same bytes in memory: the difference
// is the share of the 1 MiB reads.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "assets/digest.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kBytes = 256u << 20;

const std::string& bytes() {
  static const std::string data = [] {
    std::string s(kBytes, '\0');
    std::mt19937_64 rng(7);
    for (size_t i = 0; i + 8 <= s.size(); i += 8) {
      const uint64_t v = rng();
      std::memcpy(&s[i], &v, 8);
    }
    return s;
  }();
  return data;
}

struct TempFile {
  fs::path path = fs::temp_directory_path() / ("vantrel-sha256-bench-" + std::to_string(::getpid()) + ".bin");
  TempFile() {
    std::ofstream(path, std::ios::binary).write(bytes().data(), static_cast<std::streamsize>(kBytes));
  }
  ~TempFile() {
    std::error_code ec;
    fs::remove(path, ec);
  }
};

const TempFile& file() {
  static const TempFile f;
  return f;
}

void sha256FileHexBench(benchmark::State& state) {
  const fs::path& path = file().path;  // written before the first run, so its pages are cached
  std::string digest;
  for (auto _ : state) {
    if (!vantrel::assets::sha256FileHex(path, digest)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void opensslOneShotBench(benchmark::State& state) {
  const std::string& data = bytes();
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  for (auto _ : state) {
    EVP_Digest(data.data(), data.size(), md, &length, EVP_sha256(), nullptr);
    benchmark::DoNotOptimize(md);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

}  // namespace

BENCHMARK(sha256FileHexBench)->Name("Sha256FileHex/256MiB")->Unit(benchmark::kMillisecond);
BENCHMARK(opensslOneShotBench)->Name("OpenSslSha256InMemory/256MiB")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
