// The log call with one and with four threads writing at once, into a log file
// in a temporary folder (echo off), as the client logs from its worker threads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "core/log.h"

namespace {

void logLine(benchmark::State& state) {
  int64_t bytes = 0;
  int64_t n = 0;
  for (auto _ : state) {
    bytes += logPrint(kLogInfo, "Bench", "thread %d frame %lld: entity %d moved to (%.2f, %.2f) state %s",
                      state.thread_index(), static_cast<long long>(n), 4211, 1520.25, -880.5, "walking");
    ++n;
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(logLine)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = fs::temp_directory_path(ec) / ("vantrel-log-bench-" + std::to_string(getpid()));
  fs::create_directories(folder, ec);
  openLog(false, folder.string());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto size = fs::file_size(folder / "vantrel.log", ec);
  std::printf("log file: %s, %llu bytes\n", (folder / "vantrel.log").c_str(), static_cast<unsigned long long>(ec ? 0 : size));
  closeLogForTesting();
  fs::remove_all(folder, ec);
  return 0;
}
