// The change log refresh: a background job that downloads the current change
// log from the asset host and stores it beside the cooked one, so that the
// change log reader merges it in at its next load. One job at a time: the
// starter sets the running flag, the job clears it whatever the outcome.
#pragma once

#include <atomic>
#include <string>

namespace vantrel_app {

struct ChangelogJob {
  std::atomic<bool>* running = nullptr;  // set by the starter, cleared by the job
  std::string folder;                    // the UI game folder
  std::string url;                       // the asset host's "content/changelog.json"
};

// The job's body: GET the url; a 200 answer whose body is a JSON array is
// written to folder + "/changelog_remote.json" through a temporary file and
// raises the change-log-refreshed flag. Any other outcome logs one line and
// changes no file.
void runChangelogJob(ChangelogJob job);

}  // namespace vantrel_app
