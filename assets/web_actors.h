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

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel::assets
