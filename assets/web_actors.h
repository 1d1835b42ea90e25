// The web actor tables: actor, effect and map tables cooked on the device from
// the shared file cache by a worker thread. Held by the world scene; nothing is
// cooked until it is started.
//
// Until the cook steps are in, a start records the cache and the data folder
// (a cook source then exists) and the file checks look at the folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vantrel::actor {
class ActorTable;
}

namespace vantrel::texstream {
class SharedFiles;
}

namespace vantrel::assets {

using vantrel::texstream::SharedFiles;

// A table the web source cooked (actor, effect or item rows), one text row a
// line; shared with the renderer and the UI that read it.
struct WebTable {
  std::vector<std::string> rows;
};
using WebTablePtr = std::shared_ptr<const WebTable>;

class WebActors {
 public:
  WebActors();
  ~WebActors();
  WebActors(const WebActors&) = delete;
  WebActors& operator=(const WebActors&) = delete;

  // Takes the shared file cache and the data folder; ready with a cache.
  void start(std::shared_ptr<SharedFiles> files, const std::string& dataDir);
  // Stops and joins the worker; nothing runs before a start.
  void stop();
  // A cook source exists (the tables were started).
  bool isReady() const;
  // The base actor table the cooked rows extend (taken once).
  void setActorTable(const vantrel::actor::ActorTable* table);
  bool hasActorTable() const;
  // The folder of the cooked actor files, empty until started.
  std::string actorDir() const;
  // Whether every named file is present in `dir`.
  bool ensureWorldFiles(const std::vector<std::string>& names, const std::string& dir) const;
  // Whether the cook source holds the named effect.
  bool hasEffectSource(const std::string& name) const;

  // ---- What the world scene picks up once a frame ----
  // The web actor root (the cooked actor folder), empty without a holder.
  std::string rootPath() const;
  // The web effect table; null until one is cooked.
  WebTablePtr effectTable() const;
  // The idle timer: the time (steady seconds) after which the source may do
  // its idle work, 0 for none; the scene tells it whether it is idle now.
  double idleAt() const;
  void signalIdle(bool idle);
  bool idle() const;
  // A new actor table since the last take, once; null when none.
  WebTablePtr takeActorTable();
  // One line on the source's state for the log.
  std::string statusLine() const;
  // The item catalog the web items extend.
  void setCatalogPath(const std::string& path);
  const std::string& catalogPath() const;
  // The world map tile names listed in `file` (one a line, blanks and '#'
  // lines skipped); empty when it does not read.
  std::vector<std::string> tiles(const std::string& file) const;
  // Loads the web language texts of a language; false when there are none.
  bool loadLanguage(const std::string& language);
  // Finished web items, one at a time (false when none is waiting), and a new
  // item table since the last take (null when none).
  bool takeFinishedItem(std::string& item);
  WebTablePtr takeItemTable();
  // Raised whenever the source's output changed in a way the renderer must see.
  uint64_t generation() const;
  // The answer for a world file key ("world:" + name) in a folder: 0 done
  // (the file is there), 1 pending, 2 failed (the source cannot serve it).
  int fetchWorldFile(const std::string& key, const std::string& dir) const;

#if VANTREL_TEST_HOOKS
  // Stands in for the cook worker in tests: what it would have handed over.
  void deliverForTesting(WebTablePtr effects, WebTablePtr actors, WebTablePtr items,
                         std::vector<std::string> finishedItems, double idleAt, uint64_t generation);
#endif

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel::assets
