// Fuzz target: the release package unpacker on any bytes. The bytes are
// unpacked into a fresh "stage" folder of a private temporary folder; whatever
// the outcome, nothing may appear beside the stage folder, and nothing inside it
// may be a link, a special file or carry mode bits beyond rwxr-xr-x.
// fuzz-links: vantrel_assets
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets/safe_unpack.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratch() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("vantrel-fuzz-unpack-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path root = scratch() / "run";
  const fs::path package = root / "p.zip";
  const fs::path stage = root / "stage";
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(stage);
  std::ofstream(package, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

  const vantrel::assets::UnpackLimits limits{1000, 16u << 20};
  const vantrel::assets::UnpackResult result =
      vantrel::assets::unpackZip(package.string(), stage.string(), limits);
  if (result.ok && !result.error.empty()) __builtin_trap();
  if (result.bytes > limits.maxBytes) __builtin_trap();

  for (const auto& entry : fs::directory_iterator(root))
    if (entry.path() != package && entry.path() != stage) __builtin_trap();
  if (fs::exists(scratch() / "escaped") || fs::exists(root.parent_path().parent_path() / "escaped"))
    __builtin_trap();
  for (const auto& entry : fs::recursive_directory_iterator(stage)) {
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0) __builtin_trap();
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) __builtin_trap();
    if ((st.st_mode & 07777 & ~0755) != 0) __builtin_trap();
  }
  fs::remove_all(root, ec);
  return 0;
}
