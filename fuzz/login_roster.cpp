// The login flow's readers of gateway replies over arbitrary JSON and text:
// characters, channels, numberAsInt and ISO times never fail, equipment keeps
// only entries with a code, an incompatible character names why, and every
// channel element gives one channel.
// fuzz-links: vantrel_app
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/session/login_flow.h"
#include "core/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vantrel::net::Json;
  // An empty input may come without a buffer at all.
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)vantrel_app::parseIsoTimeMs(text);

  std::optional<Json> parsed = Json::parse(text);
  if (!parsed) return 0;
  const Json& value = *parsed;
  auto check = [](const Json& object) {
    const vantrel_app::LoginFlow::Character c = vantrel_app::parseCharacter(object);
    for (const auto& e : c.equip)
      if (e.code.empty()) std::abort();
    for (const auto& e : c.avatar)
      if (e.code.empty()) std::abort();
    if (!c.compatible && c.compatibilityCode.empty()) std::abort();
    if (c.compatible && !c.compatibilityCode.empty()) std::abort();
    if (object.type == Json::Type::Object)
      for (const auto& [key, member] : object.objectValue) (void)vantrel_app::numberAsInt(object, key);
  };
  check(value);
  const auto channels = vantrel_app::parseChannels(value);
  if (value.type == Json::Type::Array) {
    if (channels.size() != value.arrayValue.size()) std::abort();
    for (const Json& element : value.arrayValue) check(element);
  } else if (!channels.empty()) {
    std::abort();
  }
  return 0;
}
