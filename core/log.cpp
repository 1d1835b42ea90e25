#include "core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "core/breadcrumbs.h"
#include "core/platform.h"
#include "core/text.h"

namespace {

constexpr size_t kMessageBytes = 2048;
constexpr size_t kLineBytes = 2300;

std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
FILE* gLogFile = nullptr;
bool gEcho = false;
std::string gLogPath;

char priorityLetter(int priority) {
  static const char kLetters[] = "?-VDIWEF";
  return priority >= 0 && priority <= 7 ? kLetters[priority] : '?';
}

}  // namespace

int logPrint(int priority, const char* tag, const char* format, ...) {
  // A few spare bytes let the cut see the byte after the 2047th and so keep
  // the cut on a code-point boundary.
  char message[kMessageBytes + 4];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(message, sizeof message, format ? format : "", args);
  va_end(args);
  if (n < 0) {
    message[0] = '\0';
    n = 0;
  }
  size_t have = std::min(static_cast<size_t>(n), sizeof message - 1);
  size_t keep = vantrel::utf8CutLength(message, have, kMessageBytes - 1);
  message[keep] = '\0';

  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);

  char line[kLineBytes];
  int len = std::snprintf(line, sizeof line, "%02d:%02d:%02d.%03d %c/%s: %s\n", local.tm_hour, local.tm_min,
                          local.tm_sec, static_cast<int>(ts.tv_nsec / 1000000), priorityLetter(priority),
                          tag ? tag : "", message);
  if (len < 0) return 0;
  if (static_cast<size_t>(len) >= sizeof line) {
    // Only an absurdly long tag gets here: keep what fits, cut cleanly, end the line.
    size_t fit = vantrel::utf8CutLength(line, sizeof line - 1, sizeof line - 2);
    line[fit] = '\n';
    line[fit + 1] = '\0';
    len = static_cast<int>(fit + 1);
  }

  vantrel_app::crash::crashBreadcrumbs(tag, message);

  std::lock_guard<std::mutex> lock(logMutex());
  if (gLogFile) {
    std::fwrite(line, 1, static_cast<size_t>(len), gLogFile);
    std::fflush(gLogFile);
  }
  if (gEcho) std::fwrite(line, 1, static_cast<size_t>(len), stderr);
  return len;
}

void openLog(bool echo, const std::string& folder) {
  namespace fs = std::filesystem;
  std::lock_guard<std::mutex> lock(logMutex());
  gEcho = echo;
  if (gLogFile) return;
  fs::path dir = folder.empty() ? fs::path(vantrel::appDataFolder()) / "logs" : fs::path(folder);
  std::error_code ec;
  fs::create_directories(dir, ec);
  fs::remove(dir / "vantrel.prev.log", ec);
  fs::rename(dir / "vantrel.log", dir / "vantrel.prev.log", ec);
  fs::path file = dir / "vantrel.log";
  // Append mode: the crash handler appends its lines with a descriptor of its
  // own while other threads may still log; a stream with its own position
  // would write over them.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  gLogFile = fd >= 0 ? ::fdopen(fd, "ab") : nullptr;
  if (!gLogFile && fd >= 0) ::close(fd);
  if (gLogFile) gLogPath = file.string();
}

std::string logFilePath() {
  std::lock_guard<std::mutex> lock(logMutex());
  return gLogPath;
}

void closeLogForTesting() {
  std::lock_guard<std::mutex> lock(logMutex());
  if (gLogFile) std::fclose(gLogFile);
  gLogFile = nullptr;
  gLogPath.clear();
  gEcho = false;
}
