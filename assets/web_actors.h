// The web actor tables: actor, effect and map tables cooked on the device from
// the shared file cache by a worker thread. Held by the world scene; nothing is
// cooked until it is started.
#pragma once

#include <memory>

namespace vantrel::assets {

class WebActors {
 public:
  WebActors();
  ~WebActors();
  WebActors(const WebActors&) = delete;
  WebActors& operator=(const WebActors&) = delete;

  // Stops and joins the worker; nothing runs before a start.
  void stop();
  // A cook source exists (the tables were started).
  bool isReady() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel::assets
