// Two diagnostic log hooks that the scene's graphics set-up installs on
// request: the UI's focus traces, and text keys the string table cannot
// resolve.
#pragma once

#include <cstddef>

namespace vantrel_app {

// Logs one focus trace text under VantrelFocus.
void logFocusTrace(const char* text);

// Logs "text key unresolved: <key>" the first time a key is missed in this
// process; later misses of the same key log nothing. Any thread.
void logUnresolvedTextKey(const char* key, size_t length);

}  // namespace vantrel_app
