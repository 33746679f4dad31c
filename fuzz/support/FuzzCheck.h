// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Invariant checks of the fuzz targets. A failed check prints what went wrong and
// aborts, which the fuzzer records as a crash and the replay tests as a failed test.
#include <cstdio>
#include <cstdlib>

namespace fuzzing {

[[noreturn]] inline void checkFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

}  // namespace fuzzing

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::fuzzing::checkFailed(#condition, __FILE__, __LINE__))
