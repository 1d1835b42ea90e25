// The property store: named text switches for debugging and tuning, looked up in
// the in-memory overrides, then the environment (VANTREL_PROP_<KEY>), then the
// debug.props file. The getter has the shape of the phone build's system
// property call so that shared code reads switches the same way on both.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace vantrel {

// Size of the buffer every caller of systemPropertyGet passes: a value is at
// most 91 bytes plus the terminator.
inline constexpr size_t kPropertyValueBytes = 92;

// Looks `key` up and copies its value into `value` (at least 92 bytes), cut to
// 91 bytes at a code-point boundary and terminated. The buffer is cleared first.
// Returns the length copied, or 0 when no source knows the key. An override
// that is an empty text ends the lookup with 0.
int systemPropertyGet(const char* key, char* value);

// Adds or replaces an in-memory override (the --prop options, a few
// environment switches). Overrides are never removed.
void systemPropertySet(const std::string& key, const std::string& value);

// A copy of the key-value pairs of debug.props, re-read when at least a second
// has passed since the last check and the file's last-write time changed. The
// path is $VANTREL_DEBUG_PROPS when set and non-empty, else
// appDataFolder()/files/debug.props. Called by the getter only, under the
// property mutex; takes that mutex itself when called from elsewhere.
std::map<std::string, std::string> loadDebugProps();

// The environment variable that holds `key`: "VANTREL_PROP_" then the key with
// '.' turned into '_' and ASCII letters upper-cased.
std::string propertyEnvName(const std::string& key);

// Tests only: replaces the steady clock (nanoseconds) used to pace the file
// checks; an empty function restores the real clock.
void setPropertyClockForTesting(std::function<int64_t()> nowNs);

// Tests only: forgets every override and the file cache and its bookkeeping.
void resetPropertiesForTesting();

}  // namespace vantrel
