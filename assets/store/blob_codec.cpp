#include "assets/store/blob_codec.h"

#include <zlib.h>

#include <limits>

namespace vantrel::assets {

bool decodeBlob(const BlobRef& blob, std::string_view stored, std::string& out) {
  out.clear();
  if (!blob.compressed) {
    if (stored.size() != blob.size) return false;
    out.assign(stored);
    return true;
  }
  if (stored.size() > std::numeric_limits<uLong>::max()) return false;
  // One-shot inflate into exactly `size` bytes: a stream that would produce more
  // fails with Z_BUF_ERROR, one that produces fewer is caught by the length.
  out.resize(blob.size);
  uLongf produced = blob.size;
  // zlib wants a non-null destination even for an empty output.
  Bytef empty = 0;
  Bytef* dest = blob.size ? reinterpret_cast<Bytef*>(out.data()) : &empty;
  const int rc = uncompress(dest, &produced, reinterpret_cast<const Bytef*>(stored.data()),
                            static_cast<uLong>(stored.size()));
  if (rc != Z_OK || produced != blob.size) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace vantrel::assets
