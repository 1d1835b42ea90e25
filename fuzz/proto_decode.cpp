// Fuzz target: server message texts decoded into the typed records. The first
// byte picks the message ('a' the first of the list below, 'b' the next, ...,
// any byte counting on from 'a' round the list); the rest is the text.
// fuzz-links: vantrel_net
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/net/proto/records.h"

namespace {

using namespace vantrel::net::proto;

template <typename Record>
void decodeAs(std::string_view text) {
  Record record{};
  decode(text, record);
}

using Decoder = void (*)(std::string_view);
#define VANTREL_FUZZ_DECODER(Name) &decodeAs<Name>,
constexpr Decoder kDecoders[] = {VANTREL_PROTO_MESSAGES(VANTREL_FUZZ_DECODER)};
#undef VANTREL_FUZZ_DECODER

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t pick = uint8_t(data[0] - 'a') % std::size(kDecoders);
  kDecoders[pick](std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  return 0;
}
