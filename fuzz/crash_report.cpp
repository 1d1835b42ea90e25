// Fuzz target: crash report files left in the crash folder by earlier runs.
// fuzz-links: vantrel_core
#include "core/crash_report.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel_app::crash;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CrashReport report;
  if (!parseCrashReport(text, report)) return 0;
  if (report.frames.size() > kCrashMaxFrames || report.stack.size() > kCrashMaxStackLines ||
      report.log.size() > kCrashMaxLogLines)
    __builtin_trap();

  // What the reader accepted, the writer turns into a text that the reader
  // accepts again, with short lines free of control bytes, and valid UTF-8
  // whenever the input was.
  std::string again = formatCrashReport(report);
  CrashReport back;
  if (!parseCrashReport(again, back)) __builtin_trap();
  for (std::string_view line : splitLines(again)) {
    if (line.size() > kCrashLineBytes + 10) __builtin_trap();
    for (char c : line)
      if (static_cast<unsigned char>(c) < 32 || c == 127) __builtin_trap();
  }
  if (validUtf8(text) && !validUtf8(again)) __builtin_trap();
  return 0;
}
