// The desktop program: start-up, main loop and orderly end. Returns the exit
// code: 0 after a normal run or a refused second start, 1 when the main window
// cannot be created, 2 when the renderer cannot start (a fatal renderer error
// later ends the process with 3).
#pragma once

namespace vantrel::desktop {

int runDesktop(int argc, char** argv);

// The world renderer's log lines: level 0 ordinary (priority 4), 1 errors (6).
void worldLogSink(int level, const char* text);

}  // namespace vantrel::desktop
