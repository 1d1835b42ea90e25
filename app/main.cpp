// Program entry of the desktop client.
#include "app/desktop/program.h"

// Leak checking in sanitizer builds: the session bus library that SDL loads
// keeps one connection buffer for the life of the process by design.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) { return vantrel::desktop::runDesktop(argc, argv); }
