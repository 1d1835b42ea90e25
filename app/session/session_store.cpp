#include "app/session/session_store.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <mutex>

#include "assets/file_io.h"
#include "core/json.h"

namespace vantrel_app {

namespace {

using vantrel::net::Json;

constexpr std::array<std::string_view, 8> kRoles = {"player", "gm1", "gm2", "gm3",
                                                    "gm4",    "gm5", "gm6", "admin"};
constexpr int64_t kExitReasonWindowMs = 600000;
constexpr size_t kExitReasonMaxLength = 24;

// One lock for every store of the process: the login flow copies its store
// into its jobs, and a token refresh on one thread must not interleave its
// load-change-save with a character update on another.
std::mutex& storeMutex() {
  static std::mutex mutex;
  return mutex;
}

int64_t saturatingAdd(int64_t a, int64_t b) {
  int64_t out = 0;
  if (!__builtin_add_overflow(a, b, &out)) return out;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

int64_t saturatingSub(int64_t a, int64_t b) {
  int64_t out = 0;
  if (!__builtin_sub_overflow(a, b, &out)) return out;
  return b < 0 ? INT64_MAX : INT64_MIN;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isReasonWord(std::string_view word) {
  if (word.empty() || word.size() > kExitReasonMaxLength) return false;
  for (char c : word)
    if (!((c >= 'a' && c <= 'z') || c == '-')) return false;
  return true;
}

}  // namespace

SessionStore::SessionStore(std::string folder) : folder_(std::move(folder)) {}

std::string SessionStore::normalisedRole(std::string_view role) {
  for (std::string_view word : kRoles)
    if (role == word) return std::string(word);
  return "player";
}

std::string SessionStore::readFile(std::string_view name) const {
  std::string text;
  if (folder_.empty() || !vantrel::assets::readFileBytes(folder_ + std::string(name), text)) return {};
  return text;
}

bool SessionStore::writeLocked(std::string_view name, std::string_view bytes) const {
  return vantrel::assets::writeFileAtomic(
      folder_ + std::string(name), bytes,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

void SessionStore::removeLocked(std::string_view name) const {
  std::error_code ec;
  std::filesystem::remove(folder_ + std::string(name), ec);
}

std::optional<SavedSession> SessionStore::load(int64_t nowMs) const {
  std::lock_guard<std::mutex> lock(storeMutex());
  return loadLocked(nowMs);
}

std::optional<SavedSession> SessionStore::loadLocked(int64_t nowMs) const {
  if (folder_.empty()) return std::nullopt;
  std::optional<Json> parsed = Json::parse(readFile(kSessionFile));
  if (!parsed || parsed->type != Json::Type::Object) return std::nullopt;
  const Json& doc = *parsed;
  const Json* schema = doc.find("schemaVersion");
  const Json* token = doc.find("refreshToken");
  if (!schema || !schema->isNumber() || schema->asInt64() != 1) return std::nullopt;
  if (!token || token->type != Json::Type::String) return std::nullopt;
  const Json* expires = doc.find("expiresAt");
  if (!expires || !expires->isNumber() || expires->asInt64() <= nowMs) {
    removeLocked(kSessionFile);
    return std::nullopt;
  }

  SavedSession session;
  // The token is kept as its plain text under the file's owner-only mode; a
  // protected form would be opened here, and a value that cannot be opened is
  // taken as the token itself.
  session.refreshToken = token->stringValue;
  const Json* character = doc.find("characterId");
  session.characterId = character && character->isNumber() ? character->asInt64() : -1;
  const Json* user = doc.find("userId");
  session.userId = user && user->type == Json::Type::String ? user->stringValue : std::string();
  const Json* role = doc.find("role");
  session.role = role && role->type == Json::Type::String ? normalisedRole(role->stringValue) : "player";
  const Json* saved = doc.find("savedAt");
  session.savedAt = saved && saved->isNumber() ? saved->asInt64() : 0;
  session.expiresAt = expires->asInt64();
  return session;
}

std::optional<SavedSession> SessionStore::save(const SavedSession& session, int64_t savedAtMs,
                                               int64_t lifetimeMs) const {
  std::lock_guard<std::mutex> lock(storeMutex());
  return saveLocked(session, savedAtMs, lifetimeMs);
}

std::optional<SavedSession> SessionStore::saveLocked(const SavedSession& session, int64_t savedAtMs,
                                                     int64_t lifetimeMs) const {
  if (folder_.empty() || session.refreshToken.empty()) return std::nullopt;
  SavedSession written = session;
  written.role = normalisedRole(session.role);
  written.savedAt = savedAtMs;
  written.expiresAt = saturatingAdd(savedAtMs, lifetimeMs);

  Json doc = Json::object();
  doc.set("schemaVersion", 1);
  doc.set("refreshToken", written.refreshToken);
  doc.set("characterId", written.characterId < 0 ? Json() : Json(written.characterId));
  doc.set("userId", written.userId.empty() ? Json() : Json(written.userId));
  doc.set("role", written.role);
  doc.set("savedAt", written.savedAt);
  doc.set("expiresAt", written.expiresAt);
  if (!writeLocked(kSessionFile, doc.dump())) return std::nullopt;
  return written;
}

std::optional<SavedSession> SessionStore::update(const SessionPatch& patch, int64_t nowMs) const {
  std::lock_guard<std::mutex> lock(storeMutex());
  std::optional<SavedSession> session = loadLocked(nowMs);
  if (!session) return std::nullopt;
  if (patch.refreshToken) session->refreshToken = *patch.refreshToken;
  if (patch.role) session->role = *patch.role;
  if (patch.characterId) session->characterId = *patch.characterId;
  if (session->refreshToken.empty()) return std::nullopt;
  // The expiry stays where it was; savedAt moves to now.
  return saveLocked(*session, nowMs, saturatingSub(session->expiresAt, nowMs));
}

void SessionStore::clear() const {
  std::lock_guard<std::mutex> lock(storeMutex());
  if (!folder_.empty()) removeLocked(kSessionFile);
}

void SessionStore::writeExitReason(const std::string& reason, int64_t timeMs) const {
  std::lock_guard<std::mutex> lock(storeMutex());
  if (folder_.empty() || reason.empty()) return;
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, timeMs);
  (void)ec;
  writeLocked(kExitFile, reason + " " + std::string(digits, end));
}

std::string SessionStore::takeExitReason(int64_t nowMs) const {
  std::lock_guard<std::mutex> lock(storeMutex());
  if (folder_.empty()) return {};
  const std::string text = readFile(kExitFile);
  // Gone before any check: a note is read once, whatever it holds.
  if (!text.empty()) removeLocked(kExitFile);

  // A blank-delimited word, then a signed decimal time (0 when missing).
  size_t at = 0;
  while (at < text.size() && isBlank(text[at])) ++at;
  const size_t wordStart = at;
  while (at < text.size() && !isBlank(text[at])) ++at;
  const std::string_view word(text.data() + wordStart, at - wordStart);
  while (at < text.size() && isBlank(text[at])) ++at;
  int64_t timeMs = 0;
  const char* first = text.data() + at;
  if (at < text.size() && text[at] == '+') ++first;
  const std::errc read = std::from_chars(first, text.data() + text.size(), timeMs).ec;
  if (read == std::errc::invalid_argument) timeMs = 0;

  // A time beyond the 64-bit range cannot be placed: stale.
  if (!isReasonWord(word) || read == std::errc::result_out_of_range) return {};
  // A note from the future or from 600,000 ms ago or more is stale; so is one
  // whose age does not even fit the clock's range.
  int64_t age = 0;
  if (__builtin_sub_overflow(nowMs, timeMs, &age) || age < 0 || age >= kExitReasonWindowMs) return {};
  return std::string(word);
}

bool SessionStore::writeIntent(const std::string& intent) const {
  std::lock_guard<std::mutex> lock(storeMutex());
  if (folder_.empty()) return false;
  if (intent.empty()) {
    removeLocked(kIntentFile);
    return true;
  }
  return writeLocked(kIntentFile, intent);
}

std::string SessionStore::takeIntent() const {
  std::lock_guard<std::mutex> lock(storeMutex());
  if (folder_.empty()) return {};
  const std::string text = readFile(kIntentFile);
  if (!text.empty()) removeLocked(kIntentFile);
  return text == "select" ? text : std::string();
}

}  // namespace vantrel_app
