// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// quorvix-reduce's run: every input opened through the program's converters (into the
// run's temporary folder, read from there band by band; calibrate decodes each frame
// into memory), reduced, and the results made final only once every one of them is
// complete. Exit codes: 0 written, 1
// refused or failed (reason on standard error, nothing written).
#include <cstdio>

#include "ErrorSink.h"
#include "ReduceOptions.h"

namespace quorvix {

// The messages go to standard error, or to errors when given (the program's windows),
// one per failed input and the reason of the refusal.
int runReduce(const ReduceOptions& options, std::FILE* out, ErrorSink* errors = nullptr);

}  // namespace quorvix
