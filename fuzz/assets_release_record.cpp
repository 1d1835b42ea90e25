// Fuzz target: the reader of the asset store's "release.json". What it reads is
// kept byte for byte through a write and a second read.
// fuzz-links: vantrel_assets
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "assets/store/store_state.h"
#include "core/json_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string latest = "-", sig = "-", manifest = "-";
  if (!vantrel::assets::parseReleaseRecord(std::string_view(reinterpret_cast<const char*>(data), size),
                                           latest, sig, manifest)) {
    if (latest != "-" || sig != "-" || manifest != "-") __builtin_trap();  // outputs left alone
    return 0;
  }
  std::string text;
  vantrel::net::JsonWriter w(text);
  w.beginObject().key("latest").str(latest).key("sig").str(sig).key("manifest").str(manifest).endObject();
  std::string l, s, m;
  if (!vantrel::assets::parseReleaseRecord(text, l, s, m) || l != latest || s != sig || m != manifest)
    __builtin_trap();
  return 0;
}
