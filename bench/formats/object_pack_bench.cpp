// Opening a 64 MiB object pack (all checks, including every index value) and
// touching its pages, beside a raw mmap of the same file with the same page
// touch. The file is read once first, so both run on a warm page cache.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "assets/formats/object_pack.h"

namespace {

constexpr uint32_t kStamp = 0xBE4C0001;
constexpr uint32_t kMeshes = 2048;
constexpr uint32_t kVerticesPerMesh = 1024;
constexpr uint32_t kIndicesPerMesh = 1536;
constexpr uint32_t kModels = 256;
constexpr uint32_t kMaterials = 16;

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(v >> shift));
}

// A synthetic object pack of about 64 MiB: 256 models of 8 parts, 2048 meshes of
// 1024 vertices and 512 triangles. (The benchmarks do not link the test
// writers, so the layout is written here in a few lines.)
std::vector<uint8_t> syntheticPack() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> sections;
  std::vector<uint32_t> counts;
  auto add = [&](const char* tag, std::vector<uint8_t> bytes, uint32_t count) {
    sections.emplace_back(tag, std::move(bytes));
    counts.push_back(count);
  };
  std::vector<uint8_t> b;
  put32(b, 0), put32(b, kStamp), put32(b, kModels);
  add("OPHD", std::move(b), 0);
  b = {};
  for (uint32_t m = 0; m < kModels; ++m) put32(b, m * 8), put32(b, 8), b.resize(b.size() + 32);
  add("MODL", std::move(b), kModels);
  b = {};
  for (uint32_t p = 0; p < kMeshes; ++p)
    put32(b, p), put32(b, p % kMaterials), put32(b, 0xFFFFFFFF), put32(b, 0);
  add("PART", std::move(b), kMeshes);
  b = {};
  for (uint32_t m = 0; m < kMeshes; ++m) {
    put32(b, m * kVerticesPerMesh * 28), put32(b, kVerticesPerMesh);
    put32(b, m * kIndicesPerMesh * 2), put32(b, kIndicesPerMesh);
    b.resize(b.size() + 24);
  }
  add("MESH", std::move(b), kMeshes);
  b = {};
  for (uint32_t m = 0; m < kMaterials; ++m) put32(b, 0xFFFFFFFF), b.resize(b.size() + 44);
  add("MATS", std::move(b), kMaterials);
  add("VTXD", std::vector<uint8_t>(size_t(kMeshes) * kVerticesPerMesh * 28, 0x3F), 0);
  b = {};
  for (uint32_t m = 0; m < kMeshes; ++m) {
    for (uint32_t k = 0; k < kIndicesPerMesh; ++k) {
      const uint32_t index = (k * 7) % kVerticesPerMesh;
      b.push_back(uint8_t(index)), b.push_back(uint8_t(index >> 8));
    }
  }
  add("IDXD", std::move(b), 0);

  std::vector<uint8_t> file;
  file.insert(file.end(), {'V', 'W', 'P', 'K'});
  put32(file, 3), put32(file, 3), put32(file, uint32_t(sections.size()));
  file.resize(32 + 16 * sections.size());
  size_t at = file.size();
  for (size_t i = 0; i < sections.size(); ++i) {
    at = (at + 15) / 16 * 16;
    std::vector<uint8_t> entry;
    entry.insert(entry.end(), sections[i].first.begin(), sections[i].first.end());
    put32(entry, uint32_t(at)), put32(entry, uint32_t(sections[i].second.size())), put32(entry, counts[i]);
    std::memcpy(file.data() + 32 + 16 * i, entry.data(), 16);
    at += sections[i].second.size();
  }
  for (auto& [tag, bytes] : sections) {
    file.resize((file.size() + 15) / 16 * 16);
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  return file;
}

struct PackFile {
  std::filesystem::path folder;
  std::string path;
  uint64_t size = 0;
  PackFile() {
    char pattern[] = "/tmp/vantrel_pack_bench_XXXXXX";
    folder = ::mkdtemp(pattern);
    path = (folder / "o_0.vwop").string();
    const std::vector<uint8_t> bytes = syntheticPack();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size = bytes.size();
    std::ifstream warm(path, std::ios::binary);  // into the page cache
    std::vector<char> chunk(1 << 20);
    while (warm.read(chunk.data(), chunk.size())) {
    }
  }
  ~PackFile() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

const PackFile& packFile() {
  static PackFile file;
  return file;
}

void BM_ObjectPackOpenAndTouch(benchmark::State& state) {
  const PackFile& file = packFile();
  for (auto _ : state) {
    vantrel::world::ObjectPack pack;
    std::string error;
    if (!pack.open(file.path, 0, kStamp, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    pack.touchPages();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size));
}

void BM_RawMmapAndTouch(benchmark::State& state) {
  const PackFile& file = packFile();
  for (auto _ : state) {
    const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    ::fstat(fd, &info);
    const size_t size = size_t(info.st_size);
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (view == MAP_FAILED) {
      state.SkipWithError("mmap failed");
      break;
    }
    ::madvise(view, size, MADV_WILLNEED);
    const volatile uint8_t* bytes = static_cast<const uint8_t*>(view);
    for (size_t at = 0; at < size; at += 4096) (void)bytes[at];
    ::munmap(view, size);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size));
}

// Keeps each run's time to print the ratio after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (!r.error_occurred && r.iterations > 0) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
  }
};

}  // namespace

BENCHMARK(BM_ObjectPackOpenAndTouch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawMmapAndTouch)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ours = reporter.times.find("BM_ObjectPackOpenAndTouch");
  const auto raw = reporter.times.find("BM_RawMmapAndTouch");
  if (ours != reporter.times.end() && raw != reporter.times.end() && raw->second > 0) {
    std::printf("object pack open and touch of %.1f MiB: %.3f ms, raw mmap and touch %.3f ms, ratio %.2fx\n",
                double(packFile().size) / (1 << 20), ours->second, raw->second, ours->second / raw->second);
  }
  benchmark::Shutdown();
  return 0;
}
