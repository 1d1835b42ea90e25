// The first fatal-error handlers, installed before anything else runs: an
// abort() logs "fatal: abort()" and captures a report, the terminate handler
// logs and captures an escaped exception. Once the crash module is installed
// (after the log file is open) its own handlers take over these and the fault
// signals.
#pragma once

namespace vantrel::desktop {

void installFatalHandlers();

#ifdef VANTREL_TEST_HOOKS
// Test builds only: a real fault of the named kind ("segv", "abort", "throw",
// "gfxfatal"); unknown kinds do nothing.
void triggerTestFault(const char* kind);
#endif

}  // namespace vantrel::desktop
