// Keeps clients apart. One data directory serves one client at a time, and in
// bundle mode at most two clients run per user at once, each holding one of
// two instance slots. Both are advisory file locks (flock) held for the life
// of the process: the kernel lets go when the process ends, also after a
// crash, so a dead owner counts as gone. Lock files are opened close-on-exec,
// so a relaunched copy never inherits its predecessor's lock.
#pragma once

#include <cstdint>
#include <string>

namespace vantrel::desktop {

// The absolute, canonical spelling of a data directory (symbolic links and
// "." / ".." resolved as far as the path exists), without a trailing
// separator. Two spellings of one folder give the same text; case is kept,
// since the file system tells case apart.
std::string canonicalDataDir(const std::string& path);

// 64-bit FNV-1a over the bytes of the text, from the program's own start value.
uint64_t dataDirHash(const std::string& text);

// Where the lock files lie: $XDG_RUNTIME_DIR when it is an absolute folder,
// else the folder "locks" in the per-user data folder, created with mode 0700
// and accepted only when it is a real folder owned by this user and closed to
// others. Empty when neither can be had.
std::string lockFolder();

// Takes the data-directory lock ("VantrelNativeDesktop-<hash>.lock"). When
// another process holds it, waits up to `waitMs` (polling) and gives up after.
// True when this process now holds it, or when no lock file can be made at
// all (the guard cannot work then and must not keep the program from starting).
bool acquireDataDirGuard(const std::string& dataDir, int waitMs);

// Takes one of the two instance slots, slot 0 then slot 1, waiting up to
// `waitMs` on each. True when a slot is held.
bool InstanceSlots(int waitMs);

// The texts of the refusals.
extern const char kAlreadyRunningCaption[];
extern const char kAlreadyRunningText[];
extern const char kSlotsFullCaption[];
extern const char kSlotsFullText[];

}  // namespace vantrel::desktop
