// The record of one fetch: what came back from an HTTP GET of the shared file
// cache, the remote configuration or any other fetch hook.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vantrel::assets {

struct Fetched {
  int32_t status = 0;  // 0 when the transport failed, else the HTTP status
  std::string body;
  std::map<std::string, std::string> headers;  // response headers, names in lower case
  std::string error;                           // why the transport failed
};

}  // namespace vantrel::assets
