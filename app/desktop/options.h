// The desktop program's command line. Read once at the start of the program,
// before the log file is open: most options become properties, the rest set
// fields of the shell state or the console flag and the requested window size.
#pragma once

#include "app/desktop/shell_state.h"

namespace vantrel::desktop {

// The usage text shown for --help, -h and /?.
extern const char kDesktopHelpText[];

enum class OptionsOutcome {
  kRun,   // start the program
  kHelp,  // --help, -h or /?: show kDesktopHelpText and end with exit code 0
};

// Walks argv[1..argc-1]. Matching is exact and case-sensitive on whole
// arguments; a value option takes the next argument whatever it looks like, or
// the empty text when it is the last one. Unknown arguments are logged
// ("unknown argument: %s") and skipped. Stops at the first help option.
// `console`, `width` and `height` are left untouched unless given.
OptionsOutcome DesktopOptions(int argc, const char* const* argv, ShellState& shell, bool& console, int& width,
                              int& height);

}  // namespace vantrel::desktop
