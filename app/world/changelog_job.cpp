#include "app/world/changelog_job.h"

#include <filesystem>

#include "assets/build_inputs.h"
#include "core/file_write.h"
#include "core/json.h"
#include "core/log.h"
#include "core/net/http_transport.h"
#include "ui/src/framework/changelog.h"

namespace vantrel_app {

void runChangelogJob(ChangelogJob job) {
  vantrel::net::HttpTransportOptions options;
  options.caBundle = vantrel::build::caBundle();
  options.connectTimeoutSecs = 10;
  options.transferTimeoutSecs = 30;
  std::shared_ptr<vantrel::net::HttpTransport> transport = vantrel::net::makeHttpTransport(options);
  vantrel::net::HttpRequest request;
  request.method = "GET";
  request.url = job.url;
  request.headers["accept"] = "application/json";
  request.headers["cache-control"] = "no-store";
  const vantrel::net::HttpResponse response = transport->send(request);
  bool stored = false;
  if (response.status == 200) {
    const std::optional<vantrel::net::Json> json = vantrel::net::Json::parse(response.body);
    if (json && json->type == vantrel::net::Json::Type::Array) {
      std::error_code ec;
      std::filesystem::create_directories(job.folder, ec);
      stored = true;
      if (vantrel::writeFileThrough(job.folder + "/changelog_remote.json",
                                    job.folder + "/changelog_remote.json.tmp", response.body.data(),
                                    response.body.size())) {
        vantrel::ui::Changelog::markRemoteRefreshed();
      } else {
        logPrint(kLogInfo, "VantrelWorld", "changelog: cannot store %s/changelog_remote.json",
                 job.folder.c_str());
      }
    }
  }
  if (!stored)
    logPrint(kLogInfo, "VantrelWorld", "changelog: HTTP %d (the cooked list stays)", response.status);
  if (job.running) job.running->store(false);
}

}  // namespace vantrel_app
