#include "core/breadcrumbs.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "core/text.h"

namespace vantrel_app::crash {
namespace {

char gSlots[kBreadcrumbSlots][kBreadcrumbBytes];
std::atomic<uint32_t> gCount{0};

// Appends src to dst[pos..], never past `limit` bytes; returns the new position.
size_t append(char* dst, size_t pos, size_t limit, const char* src) {
  while (pos < limit && *src) dst[pos++] = *src++;
  return pos;
}

}  // namespace

void crashBreadcrumbs(const char* tag, const char* message) noexcept {
  uint32_t slot = gCount.fetch_add(1, std::memory_order_relaxed) % kBreadcrumbSlots;
  char* out = gSlots[slot];
  // Assemble one byte past the limit so the cut can see whether it split a code point.
  char tmp[kBreadcrumbBytes + 1];
  size_t pos = append(tmp, 0, sizeof tmp, tag ? tag : "");
  pos = append(tmp, pos, sizeof tmp, ": ");
  pos = append(tmp, pos, sizeof tmp, message ? message : "");
  size_t keep = vantrel::utf8CutLength(tmp, pos, kBreadcrumbBytes - 1);
  std::memcpy(out, tmp, keep);
  out[keep] = '\0';
}

void forEachBreadcrumb(void (*sink)(const char* line, void* user), void* user) noexcept {
  uint32_t c = gCount.load(std::memory_order_relaxed);
  uint32_t n = c < kBreadcrumbSlots ? c : kBreadcrumbSlots;
  for (uint32_t j = c - n; j != c; ++j) {
    const char* line = gSlots[j % kBreadcrumbSlots];
    if (line[0] != '\0') sink(line, user);
  }
}

std::vector<std::string> breadcrumbLines() {
  std::vector<std::string> lines;
  forEachBreadcrumb([](const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->emplace_back(line); },
                    &lines);
  return lines;
}

}  // namespace vantrel_app::crash
