// The counting allocator of formats_tests: legacy_allocation_test.cpp replaces
// the program's operator new with one that counts the bytes allocated while a
// measurement runs. The readers' allocation-bound tests share it.
#pragma once

#include <cstdint>
#include <functional>

namespace vantrel::test {

// The peak of the bytes allocated by `run` (its results included); with a
// limit, an allocation that would pass it throws std::bad_alloc.
int64_t peakAllocation(const std::function<void()>& run, int64_t limit = INT64_MAX);

}  // namespace vantrel::test
