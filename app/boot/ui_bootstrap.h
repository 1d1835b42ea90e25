// The interface files that ship beside the program in "uiboot/" are copied into
// the data folder's "ui" folder at every start, before the UI starts: twelve
// folders, each listed on its own. When an installed UI pack is present
// ("ui/ui_manifest.json"), the touch-layout files it supplies stay as they are;
// the desktop-layout folders ("pc...") are always refreshed. Unchanged files
// are not written; a file is replaced through a temporary file and a rename.
#pragma once

#include <string>

namespace vantrel_app {

// The folders, in order.
inline constexpr const char* kUiBootstrapFolders[] = {"fonts",      "hud",     "strings",    "windows",
                                                      "screens",    "startup", "pc",         "pc/fonts",
                                                      "pc/cursors", "pc/hud",  "pc/strings", "pc/gm"};

struct UiBootstrapCounts {
  int files = 0;    // shipped files that could be read
  int written = 0;  // files replaced by the shipped copy
  int kept = 0;     // files left as the installed pack has them
};

// `assetSource` is the platform's asset manager (null returns false at once).
// Logs "ui bootstrap: ..." under VantrelAssets; true when a shipped file was read.
bool unpackUiBootstrap(void* assetSource, const std::string& dataDir, UiBootstrapCounts* counts = nullptr);

}  // namespace vantrel_app
