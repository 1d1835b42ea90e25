// settings.cfg reader: any bytes parse to a record whose file text reads back
// to the same record (normalisation is stable).
// fuzz-links: vantrel_game
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::game;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  setSettingsDesktopLayout(size > 0 && (data[0] & 1));
  const Settings first = parseSettings(text);
  const std::string written = formatSettings(first);
  Settings normalized = first;
  normalized.normalize();
  if (formatSettings(normalized) != written) std::abort();
  setSettingsDesktopLayout(false);
  return 0;
}
