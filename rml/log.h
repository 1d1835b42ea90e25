// The engine's log: every message goes to the system interface installed with
// Initialise (the client's), or to the program log before that.
#pragma once

#include "rml/interfaces.h"

namespace vantrel::rml {

void logMessage(LogType type, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace vantrel::rml
