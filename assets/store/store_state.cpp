#include "assets/store/store_state.h"

#include <system_error>

#include "assets/file_io.h"
#include "assets/signed_document.h"
#include "assets/store/release.h"
#include "core/json.h"
#include "core/json_writer.h"

namespace vantrel::assets {

namespace fs = std::filesystem;

namespace {

using net::Json;

constexpr const char* kStateFile = "state.json";
constexpr const char* kReleaseFile = "release.json";

bool readRecord(const Json& element, std::string& path, StoreState::FileRecord& record) {
  if (element.type != Json::Type::Array || element.arrayValue.size() != 7) return false;
  const auto& v = element.arrayValue;
  if (v[0].type != Json::Type::String || v[1].type != Json::Type::String || !v[2].isNumber() ||
      !v[3].isNumber() || v[4].type != Json::Type::Array || v[5].type != Json::Type::String ||
      !v[6].isNumber())
    return false;
  path = v[0].stringValue;
  record.sha256 = v[1].stringValue;
  record.size = documentInteger(v[2]);
  record.chunkSize = low32(documentInteger(v[3]));
  record.chunks.clear();
  for (const Json& chunk : v[4].arrayValue) {
    if (chunk.type == Json::Type::String) record.chunks.push_back(chunk.stringValue);
  }
  record.group = v[5].stringValue;
  record.lastUsed = documentInteger(v[6]);
  return true;
}

// Empties the folder; false when it cannot be listed.
bool emptyFolder(const fs::path& folder) {
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path());
  if (ec) return false;
  for (const fs::path& entry : entries) {
    std::error_code ignored;
    fs::remove_all(entry, ignored);
  }
  return true;
}

bool makeFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  return !ec && fs::is_directory(folder, ec);
}

}  // namespace

fs::path assetsDir(const fs::path& root) {
  return root / ".assets";
}

bool parseStateFile(std::string_view text, StateFileContents& out) {
  const std::optional<Json> root = Json::parse(text);
  if (!root || root->type != Json::Type::Object) return false;
  out = StateFileContents{};
  if (const Json* highest = root->find("highest"); highest && highest->isNumber())
    out.highest = documentInteger(*highest);
  const Json* files = root->find("files");
  if (!files || files->type != Json::Type::Array) return true;
  out.records.reserve(files->arrayValue.size());
  for (const Json& element : files->arrayValue) {
    std::string path;
    StoreState::FileRecord record;
    if (readRecord(element, path, record)) out.records.emplace_back(std::move(path), std::move(record));
  }
  return true;
}

StoreState::StoreState(fs::path root) : root_(std::move(root)) {}

bool StoreState::load() {
  const fs::path dir = assetsDir(root_);
  if (!makeFolder(dir / "dl") || !makeFolder(dir / "tmp")) return false;
  // Leftovers of interrupted installs.
  if (!emptyFolder(dir / "tmp")) return false;

  std::string text;
  StateFileContents contents;
  if (!readFileBytes(dir / kStateFile, text) || !parseStateFile(text, contents)) return true;

  // The disk is looked at before the lock is taken.
  std::vector<bool> keep(contents.records.size());
  bool droppedAny = false;
  for (size_t i = 0; i < contents.records.size(); ++i) {
    const auto& [path, record] = contents.records[i];
    // A record path leads to deletions (prune, eviction): never one outside the root.
    if (!isSafeAssetPath(path)) {
      droppedAny = true;
      continue;
    }
    std::error_code ec;
    const uintmax_t size = fs::file_size(root_ / path, ec);
    keep[i] = !ec && record.size >= 0 && size == static_cast<uintmax_t>(record.size);
    droppedAny = droppedAny || !keep[i];
  }

  std::lock_guard<std::mutex> lock(mutex_);
  if (contents.highest) highest_ = *contents.highest;
  for (size_t i = 0; i < contents.records.size(); ++i) {
    if (keep[i])
      records_.insert_or_assign(std::move(contents.records[i].first), std::move(contents.records[i].second));
  }
  if (droppedAny) dirty_ = true;
  return true;
}

bool StoreState::save(bool force, int64_t nowSeconds, int64_t minIntervalSeconds) {
  std::lock_guard<std::mutex> saveLock(saveMutex_);
  std::string text;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!dirty_) return true;
    if (!force && static_cast<__int128>(nowSeconds) - lastSave_ < minIntervalSeconds) return true;
    text.reserve(64 + records_.size() * 256);
    net::JsonWriter w(text);
    w.beginObject().key("format").sint(1).key("highest").sint(highest_).key("files").beginArray();
    for (const auto& [path, r] : records_) {
      w.beginArray().str(path).str(r.sha256).sint(r.size).sint(r.chunkSize).beginArray();
      for (const std::string& chunk : r.chunks) w.str(chunk);
      w.endArray().str(r.group).sint(r.lastUsed).endArray();
    }
    w.endArray().endObject();
    dirty_ = false;
    lastSave_ = nowSeconds;
  }
  const bool ok = writeFileAtomic(assetsDir(root_) / kStateFile, text);
  if (!ok) {
    std::lock_guard<std::mutex> lock(mutex_);
    dirty_ = true;
  }
  return ok;
}

int64_t StoreState::highest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return highest_;
}

void StoreState::raiseHighest(int64_t version) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (version <= highest_) return;
  highest_ = version;
  dirty_ = true;
}

std::optional<StoreState::FileRecord> StoreState::find(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = records_.find(path);
  if (it == records_.end()) return std::nullopt;
  return it->second;
}

bool StoreState::hasDigest(const std::string& path, const std::string& sha256) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = records_.find(path);
  return it != records_.end() && it->second.sha256 == sha256;
}

void StoreState::put(const std::string& path, FileRecord record) {
  std::lock_guard<std::mutex> lock(mutex_);
  records_.insert_or_assign(path, std::move(record));
  dirty_ = true;
}

void StoreState::touch(const std::string& path, int64_t nowSeconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = records_.find(path);
  if (it == records_.end()) return;
  it->second.lastUsed = nowSeconds;
  dirty_ = true;
}

uint64_t StoreState::remove(const std::string& path) {
  if (!isSafeAssetPath(path)) return 0;
  uint64_t size = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = records_.find(path);
    if (it != records_.end()) {
      size = static_cast<uint64_t>(it->second.size);
      records_.erase(it);
      dirty_ = true;
    }
  }
  std::error_code ec;
  fs::remove(root_ / path, ec);
  return size;
}

uint64_t StoreState::totalBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  uint64_t total = 0;
  for (const auto& entry : records_) total += static_cast<uint64_t>(entry.second.size);
  return total;
}

std::vector<std::pair<std::string, StoreState::FileRecord>> StoreState::records() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {records_.begin(), records_.end()};
}

bool writeReleaseRecord(const fs::path& root, const std::string& latest, const std::string& sig,
                        const std::string& manifest) {
  std::string text;
  text.reserve(latest.size() + sig.size() + manifest.size() + 64);
  net::JsonWriter w(text);
  w.beginObject().key("latest").str(latest).key("sig").str(sig).key("manifest").str(manifest).endObject();
  return writeFileAtomic(assetsDir(root) / kReleaseFile, text);
}

bool parseReleaseRecord(std::string_view text, std::string& latest, std::string& sig, std::string& manifest) {
  const std::optional<Json> record = Json::parse(text);
  if (!record || record->type != Json::Type::Object) return false;
  const Json* l = record->find("latest");
  const Json* s = record->find("sig");
  const Json* m = record->find("manifest");
  if (!l || !s || !m || l->type != Json::Type::String || s->type != Json::Type::String ||
      m->type != Json::Type::String)
    return false;
  latest = l->stringValue;
  sig = s->stringValue;
  manifest = m->stringValue;
  return true;
}

bool readReleaseRecord(const fs::path& root, std::string& latest, std::string& sig, std::string& manifest) {
  std::string text;
  return readFileBytes(assetsDir(root) / kReleaseFile, text) &&
         parseReleaseRecord(text, latest, sig, manifest);
}

}  // namespace vantrel::assets
