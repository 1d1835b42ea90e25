// Fuzz target: server message texts decoded into the typed records.
// fuzz-links: vantrel_net
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/net/proto/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::net::proto;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  {
    WorldEntered r{};
    decode(text, r);
  }
  {
    ActorSnapshot r{};
    decode(text, r);
  }
  {
    EntityGroupData r{};
    decode(text, r);
  }
  {
    MoveAccepted r{};
    decode(text, r);
  }
  {
    EntityMove r{};
    decode(text, r);
  }
  {
    EntityAppearance r{};
    decode(text, r);
  }
  return 0;
}
