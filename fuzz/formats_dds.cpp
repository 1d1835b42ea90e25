// DDJ containers and DDS images: the input is tried as a DDJ file and as a DDS
// image, and the alpha class is judged on both.
// fuzz-links: vantrel_formats
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "assets/formats/dds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::legacy;
  const std::span<const uint8_t> bytes(data, size);
  std::string error;
  const DdjPayload payload = ddjPayload(bytes, &error);
  decodeDdj(bytes, &error);
  decodeDds(bytes, &error);
  readDdsInfo(bytes, &error);
  classifyDdsAlpha(bytes);
  if (payload.ok) {
    readDdsInfo(payload.bytes, &error);
    classifyDdsAlpha(payload.bytes);
  }
  return 0;
}
