// bundle.json summary: any bytes give "release v<digits>|?, <digits>|? files",
// and every number read is a plain digit run.
// fuzz-links: vantrel_app
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/world/build_info.h"

namespace {

bool digitsOnly(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string summary = vantrel_app::bundleSummaryOf(text);
  if (summary.rfind("release ", 0) != 0 || summary.size() < 16) std::abort();
  if (summary.compare(summary.size() - 6, 6, " files") != 0) std::abort();
  const std::string middle = summary.substr(8, summary.size() - 14);
  const size_t comma = middle.find(", ");
  if (comma == std::string::npos) std::abort();
  const std::string version = middle.substr(0, comma);
  const std::string files = middle.substr(comma + 2);
  if (version != "?" && (version.size() < 2 || version[0] != 'v' || !digitsOnly(version.substr(1))))
    std::abort();
  if (files != "?" && (files.empty() || !digitsOnly(files))) std::abort();
  for (size_t from : {size_t{0}, size / 2, size}) {
    if (!digitsOnly(vantrel_app::bundleNumber(text, "files", from))) std::abort();
  }
  return 0;
}
