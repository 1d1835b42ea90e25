// The modules folder's "running" file as moduleProbation reads it: the input
// is written as the file (and, after a form feed, "applied.txt"), then the
// probation is read at a fixed time. The seconds left stay within 1..60 while
// watching, and a module marked applied is never watched.
// fuzz-links: vantrel_app
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/world/update_guard_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vantrel-fuzz-probation-" + std::to_string(::getpid()));
  static const bool made = std::filesystem::create_directories(dir) || true;
  (void)made;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t split = text.find('\f');
  std::ofstream(dir / "running", std::ios::binary | std::ios::trunc) << text.substr(0, split);
  if (split != std::string_view::npos)
    std::ofstream(dir / "applied.txt", std::ios::binary | std::ios::trunc) << text.substr(split + 1);
  else
    std::filesystem::remove(dir / "applied.txt");
  const vantrel_app::update::ModuleProbation p =
      vantrel_app::update::moduleProbation(dir.string(), 1700000000000);
  if (p.watching && (p.secondsLeft < 1 || p.secondsLeft > 60)) std::abort();
  if (p.watching) {
    vantrel_app::update::markModuleApplied(dir.string(), p.module);
    if (!p.module.empty() && vantrel_app::update::moduleProbation(dir.string(), 1700000000000).watching)
      std::abort();
  }
  return 0;
}
