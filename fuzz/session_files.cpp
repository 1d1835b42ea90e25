// The saved-session files read from arbitrary bytes: load, takeExitReason and
// takeIntent never fail on any content, every take deletes its file, a loaded
// session carries a role word and a future expiry, and saving it again reads
// back the same record.
// fuzz-links: vantrel_app
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/session/session_store.h"

namespace {

const std::string& folder() {
  static const std::string path = [] {
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("vantrel-fuzz-session-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p.string();
  }();
  return path;
}

void put(const char* name, const uint8_t* data, size_t size) {
  std::ofstream(folder() + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

bool gone(const char* name) {
  return !std::filesystem::exists(folder() + name);
}

bool isRole(const std::string& role) {
  return vantrel_app::SessionStore::normalisedRole(role) == role;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vantrel_app::SessionStore;
  const SessionStore store(folder());
  // The clock: the first eight bytes when there are that many, else a fixed time.
  int64_t now = 1700000000000;
  if (size >= 8) std::memcpy(&now, data, 8);

  put(SessionStore::kSessionFile, data, size);
  if (auto session = store.load(now)) {
    if (!isRole(session->role) || session->expiresAt <= now) std::abort();
    int64_t lifetime = 0;
    if (!session->refreshToken.empty() && !__builtin_sub_overflow(session->expiresAt, now, &lifetime)) {
      auto saved = store.save(*session, now, lifetime);
      auto again = store.load(now);
      if (!saved || !again || again->refreshToken != session->refreshToken ||
          again->characterId != (session->characterId < 0 ? -1 : session->characterId) ||
          again->userId != session->userId || again->role != session->role ||
          again->expiresAt != session->expiresAt)
        std::abort();
    }
  }
  store.clear();

  put(SessionStore::kExitFile, data, size);
  const std::string reason = store.takeExitReason(now);
  if (reason.size() > 24 || (size > 0 && !gone(SessionStore::kExitFile))) std::abort();
  for (char c : reason)
    if (!((c >= 'a' && c <= 'z') || c == '-')) std::abort();

  put(SessionStore::kIntentFile, data, size);
  const std::string intent = store.takeIntent();
  if ((!intent.empty() && intent != "select") || (size > 0 && !gone(SessionStore::kIntentFile))) std::abort();
  return 0;
}
