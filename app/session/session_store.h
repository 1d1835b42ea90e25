// The saved-session files in the data folder, which let a restarted client come
// back without a new password login:
//   "/session.v1.json"   the gateway refresh token, whose it is, and its expiry;
//   "/page.exit.v1"      "<reason> <ms>": why the previous process ended itself;
//   "/session.intent.v1" "select": land on character selection after a resume.
//
// A store is a small value holding the data folder path (no trailing
// separator); an empty path disables it. Every operation is a synchronous file
// operation on the calling thread. All stores of the process share one lock, so
// a load-change-save or a take never interleaves with another write from any
// thread, and every file is written to a temporary file, synced and renamed
// into place with mode 0600 (only the owner may read the refresh token).
// Nothing here logs, throws or reports a reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel_app {

struct SavedSession {
  std::string refreshToken;
  int64_t characterId = -1;     // the character last entered; -1 for none
  std::string userId;           // empty when not given
  std::string role = "player";  // always one of the role words
  int64_t savedAt = 0;          // ms since 1970 UTC, when last written
  int64_t expiresAt = 0;        // ms since 1970 UTC; void from then on
};

// The fields an update replaces; absent ones stay.
struct SessionPatch {
  std::optional<std::string> refreshToken;
  std::optional<std::string> role;
  std::optional<int64_t> characterId;
};

class SessionStore {
 public:
  SessionStore() = default;
  explicit SessionStore(std::string folder);

  const std::string& folder() const { return folder_; }

  // The saved session when the file is valid and not expired. A file that does
  // not parse, has another schema version or no string refresh token stays in
  // place; an expired one (expiresAt <= nowMs) is deleted.
  std::optional<SavedSession> load(int64_t nowMs) const;
  // Writes the file; the record as written (normalised role, savedAt,
  // expiresAt = savedAt + lifetime), or nothing when nothing was written (no
  // folder, an empty refresh token, a failed write).
  std::optional<SavedSession> save(const SavedSession& session, int64_t savedAtMs, int64_t lifetimeMs) const;
  // Load, apply the patch, save again at nowMs with the same expiry; nothing
  // without a valid file or when the refresh token would become empty.
  std::optional<SavedSession> update(const SessionPatch& patch, int64_t nowMs) const;
  // Deletes "/session.v1.json".
  void clear() const;

  // "<reason> <timeMs>"; nothing for an empty reason.
  void writeExitReason(const std::string& reason, int64_t timeMs) const;
  // Reads and deletes "/page.exit.v1"; the reason when it is 1..24 characters
  // of 'a'..'z' and '-' and was written 0..599,999 ms before nowMs, else "".
  std::string takeExitReason(int64_t nowMs) const;
  // Writes "/session.intent.v1", or deletes it for an empty intent.
  bool writeIntent(const std::string& intent) const;
  // Reads and deletes "/session.intent.v1"; "select" when it holds exactly
  // that, else "".
  std::string takeIntent() const;

  // The whole file at the folder path followed by `name` ("/..."); "" when it
  // is missing or unreadable.
  std::string readFile(std::string_view name) const;

  // "player", "gm1".."gm6" or "admin" as given; any other text "player".
  static std::string normalisedRole(std::string_view role);

  static constexpr const char* kSessionFile = "/session.v1.json";
  static constexpr const char* kExitFile = "/page.exit.v1";
  static constexpr const char* kIntentFile = "/session.intent.v1";

 private:
  std::optional<SavedSession> loadLocked(int64_t nowMs) const;
  std::optional<SavedSession> saveLocked(const SavedSession& session, int64_t savedAtMs,
                                         int64_t lifetimeMs) const;
  bool writeLocked(std::string_view name, std::string_view bytes) const;
  void removeLocked(std::string_view name) const;

  std::string folder_;
};

}  // namespace vantrel_app
