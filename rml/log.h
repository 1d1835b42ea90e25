// The engine's log: every message goes to the system interface installed with
// Initialise (the client's), or to the program log before that.
#pragma once

#include <cstdint>

#include "rml/interfaces.h"

namespace vantrel::rml {

void logMessage(LogType type, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Messages logged so far on the calling thread (tells whether a step logged).
uint64_t loggedMessageCount();

}  // namespace vantrel::rml
