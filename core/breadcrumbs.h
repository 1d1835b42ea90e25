// The crash breadcrumb ring: the last 200 logged lines, kept for crash reports.
// Appending takes no lock and allocates nothing.
#pragma once

#include <string>
#include <vector>

namespace vantrel_app::crash {

inline constexpr unsigned kBreadcrumbSlots = 200;
inline constexpr unsigned kBreadcrumbBytes = 192;

// Appends "tag: message", cut to 191 bytes at a code-point boundary. Null
// arguments count as empty texts.
void crashBreadcrumbs(const char* tag, const char* message) noexcept;

// The last (up to) 200 lines, oldest first.
std::vector<std::string> breadcrumbLines();

// For the crash path: calls `sink` with each of the last lines, oldest first,
// without allocating. Async-signal-safe as long as `sink` is.
void forEachBreadcrumb(void (*sink)(const char* line, void* user), void* user) noexcept;

}  // namespace vantrel_app::crash
