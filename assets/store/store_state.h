// The asset store's two small files under "<root>/.assets": "state.json" (one
// install record per installed file and the highest manifest version ever
// adopted, the rollback floor) and "release.json" (a verbatim copy of the release
// pointer, its signature and the manifest last adopted, so the release can be
// made current again without the network and verified again).
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vantrel::assets {

class StoreState {
 public:
  struct FileRecord {
    std::string sha256;  // of the whole file
    int64_t size = 0;
    int32_t chunkSize = 0;            // of the manifest that installed it
    std::vector<std::string> chunks;  // sha256 of each chunk; empty for a bundle member
    std::string group;
    int64_t lastUsed = 0;  // seconds since 1970 of the install or the last lease
  };

  explicit StoreState(std::filesystem::path root);

  // Creates ".assets/dl" and ".assets/tmp", empties "tmp" and reads "state.json".
  // False when a folder cannot be made or "tmp" cannot be listed; a missing or
  // damaged "state.json" only leaves the records empty. Records whose path is
  // not a safe asset path, or whose file is gone or of another size, are dropped
  // (and the state marked dirty so the next write leaves them out).
  bool load();

  // Writes "state.json" when the state is dirty: at once with `force`, else only
  // when at least `minIntervalSeconds` have passed since the last write. A failed
  // write keeps the state dirty. Writes are serialised, so an older snapshot never
  // lands after a newer one. True unless a write was made and failed.
  bool save(bool force, int64_t nowSeconds, int64_t minIntervalSeconds);

  int64_t highest() const;
  // Raises the rollback floor; a lower or equal version changes nothing.
  void raiseHighest(int64_t version);

  std::optional<FileRecord> find(const std::string& path) const;
  bool hasDigest(const std::string& path, const std::string& sha256) const;
  void put(const std::string& path, FileRecord record);
  // Sets lastUsed of an existing record.
  void touch(const std::string& path, int64_t nowSeconds);
  // Forgets the record (returning its size, else 0) and deletes root/path, also
  // when there was no record. A path that is not a safe asset path is refused:
  // nothing is deleted and the result is 0.
  uint64_t remove(const std::string& path);
  uint64_t totalBytes() const;
  std::vector<std::pair<std::string, FileRecord>> records() const;

  const std::filesystem::path& root() const { return root_; }

 private:
  const std::filesystem::path root_;
  mutable std::mutex mutex_;
  // Held across a whole save, from the snapshot to the rename; taken before mutex_.
  std::mutex saveMutex_;
  std::unordered_map<std::string, FileRecord> records_;
  int64_t highest_ = 0;
  bool dirty_ = false;
  int64_t lastSave_ = 0;
};

// root/.assets
std::filesystem::path assetsDir(const std::filesystem::path& root);

// "release.json": {"latest":..., "sig":..., "manifest":...}, the three texts as
// strings, written with writeFileAtomic.
bool writeReleaseRecord(const std::filesystem::path& root, const std::string& latest, const std::string& sig,
                        const std::string& manifest);
// True and the three texts, byte for byte as written, when "release.json" is an
// object whose three members are strings; otherwise false with the outputs
// untouched.
bool readReleaseRecord(const std::filesystem::path& root, std::string& latest, std::string& sig,
                       std::string& manifest);
// The same check on the text of a release record.
bool parseReleaseRecord(std::string_view text, std::string& latest, std::string& sig, std::string& manifest);

// What "state.json" holds, read without looking at the disk.
struct StateFileContents {
  std::optional<int64_t> highest;
  // Well-formed records in file order; a path may repeat (the later one wins).
  std::vector<std::pair<std::string, StoreState::FileRecord>> records;
};

// Reads the text of "state.json". False when it is not a JSON object. Elements of
// "files" that are not arrays of exactly seven values of the record's types are
// skipped; positions 2, 3 and 6 may be integers or floating values (truncated),
// and only the string elements of position 4 are taken.
bool parseStateFile(std::string_view text, StateFileContents& out);

}  // namespace vantrel::assets
