// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// A whole batch: the folders, the images (options.jobs of them at a time, each job
// with a session of its own) with their progress lines, the summary.
#include "Session.h"

#include "BatchOptions.h"

namespace quorvix {

// Runs the batch and returns the exit code: 0 when every image was processed without a
// message, 1 otherwise (also when the summary or the run's folders failed). Messages go
// to standard error, each prefixed by the image's name (by the program's name for
// problems of the run as a whole). The progress line "quorvix-batch: image k of n: NAME"
// is written as each image starts when there is more than one, quiet is off and standard
// error is a terminal. The files written and the summary do not depend on the number
// of jobs; the summary keeps the order of the images.
//
// stopSignal, when given, is watched: a nonzero value (the number of a signal that
// asks the run to stop) stops the running converter, removes the files written for the
// image in progress and the run's temporary folder, writes no summary, and returns
// 128 + the signal number. With several jobs the run's threads must leave the signal
// unblocked with a handler that sets it (without SA_RESTART): it is passed on to each.
int runBatch(const BatchOptions& options, const StopSignal* stopSignal = nullptr);

// The program's version, major.minor.revision.
const char* batchVersionText();

}  // namespace quorvix
