// Turning a blob's stored bytes (as the asset host serves them) into its
// unpacked bytes.
#pragma once

#include <string>
#include <string_view>

#include "assets/store/release.h"

namespace vantrel::assets {

// A raw blob succeeds when it holds exactly `blob.size` bytes, which are copied.
// A compressed blob is one zlib stream (RFC 1950) that must inflate to exactly
// `blob.size` bytes. `out` is replaced; false for anything else.
bool decodeBlob(const BlobRef& blob, std::string_view stored, std::string& out);

}  // namespace vantrel::assets
