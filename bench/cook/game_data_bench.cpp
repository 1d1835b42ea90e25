// Loading the cook's game data tables and decoding UTF-16 text, beside the
// least work the same bytes need: reading the files and cutting them into
// lines and tab fields with plain string views, and glibc's iconv.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "assets/cook/game_data.h"
#include "assets/cook/text_decode.h"

namespace {

std::string benchUtf16(std::string_view ascii) {
  std::string out = "\xFF\xFE";
  out.reserve(2 + ascii.size() * 2);
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

std::string benchRow(size_t width, std::initializer_list<std::pair<size_t, std::string>> cells) {
  std::vector<std::string> row(width, "0");
  for (const auto& [c, t] : cells) row[c] = t;
  std::string line;
  for (size_t i = 0; i < width; ++i) line += (i ? "\t" : "") + row[i];
  return line + "\r\n";
}

// A UTF-16 tree of 40000 character rows and 60000 item rows, made once.
const std::filesystem::path& benchTree() {
  static const std::filesystem::path root = [] {
    const auto dir =
        std::filesystem::temp_directory_path() / ("vantrel-cook-bench-" + std::to_string(::getpid()));
    const auto folder = dir / "media/server_dep/quillmar/textdata";
    std::filesystem::create_directories(folder);
    std::string chars, items;
    for (int i = 1; i <= 40000; ++i)
      chars += benchRow(93, {{1, std::to_string(i)},
                             {2, "MOB_BENCH_" + std::to_string(i)},
                             {30, "Res\\Char\\Mob\\mob_" + std::to_string(i) + ".bsr"},
                             {48, "100"}});
    for (int i = 1; i <= 60000; ++i)
      items += benchRow(131, {{1, std::to_string(i)},
                              {2, "ITEM_BENCH_" + std::to_string(i)},
                              {52, "item\\bench_" + std::to_string(i) + ".bsr"}});
    std::ofstream(folder / "characterdata.txt", std::ios::binary) << benchUtf16(chars);
    std::ofstream(folder / "itemdata.txt", std::ios::binary) << benchUtf16(items);
    return dir;
  }();
  return root;
}

void BM_GameDataLoad(benchmark::State& state) {
  const std::string root = benchTree().string();
  for (auto _ : state) {
    vantrel::cook::GameData data;
    if (!data.load(root)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(data.characters.data());
  }
}
BENCHMARK(BM_GameDataLoad)->Unit(benchmark::kMillisecond);

// Baseline: the same files read whole and cut into lines and fields (after a
// byte-wise UTF-16 narrowing of ASCII text, the cheapest decoding there is).
void BM_GameDataReadAndSplit(benchmark::State& state) {
  const auto folder = benchTree() / "media/server_dep/quillmar/textdata";
  for (auto _ : state) {
    size_t fields = 0;
    for (const char* name : {"characterdata.txt", "itemdata.txt"}) {
      std::ifstream in(folder / name, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::string text;
      text.reserve(bytes.size() / 2);
      for (size_t i = 2; i + 1 < bytes.size(); i += 2) text.push_back(bytes[i]);
      std::string_view rest(text);
      while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        for (size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', tab + 1))
          ++fields;
        ++fields;
      }
    }
    benchmark::DoNotOptimize(fields);
  }
}
BENCHMARK(BM_GameDataReadAndSplit)->Unit(benchmark::kMillisecond);

// 32 MiB of UTF-16LE: mostly ASCII with accented letters, a euro sign and a
// surrogate pair, after its byte order mark.
const std::string& benchUtf16Bytes() {
  static const std::string bytes = [] {
    const unsigned char unit[] = {'a',  0,    0xE9, 0,    0xAC, 0x20, '\t', 0,
                                  0x3D, 0xD8, 0x00, 0xDE, '\n', 0,    'z',  0};
    std::string out = "\xFF\xFE";
    while (out.size() < (32u << 20)) out.append(reinterpret_cast<const char*>(unit), sizeof unit);
    return out;
  }();
  return bytes;
}

void BM_DecodeText(benchmark::State& state) {
  const std::string& bytes = benchUtf16Bytes();
  for (auto _ : state) benchmark::DoNotOptimize(vantrel::cook::decodeText(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeText)->Unit(benchmark::kMillisecond);

void BM_DecodeIconv(benchmark::State& state) {
  const std::string& bytes = benchUtf16Bytes();
  iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
  for (auto _ : state) {
    std::string out(bytes.size() * 2, '\0');
    char* in = const_cast<char*>(bytes.data()) + 2;
    size_t inLeft = bytes.size() - 2;
    char* dst = out.data();
    size_t outLeft = out.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv(cd, &in, &inLeft, &dst, &outLeft);
    out.resize(out.size() - outLeft);
    benchmark::DoNotOptimize(out);
  }
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeIconv)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(
      std::filesystem::temp_directory_path() / ("vantrel-cook-bench-" + std::to_string(::getpid())), ec);
  return 0;
}
