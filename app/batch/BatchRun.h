#pragma once
// A whole batch: the folders, every image in turn with its progress line, the summary.
#include "BatchOptions.h"

namespace quorvix {

// Runs the batch and returns the exit code: 0 when every image was processed without a
// message, 1 otherwise (also when the summary or the run's folders failed). Messages go
// to standard error, each prefixed by the image's name (by the program's name for
// problems of the run as a whole). The progress line "quorvix-batch: image k of n: NAME"
// is written before each image when there is more than one, quiet is off and standard
// error is a terminal.
int runBatch(const BatchOptions& options);

// The program's version, major.minor.revision.
const char* batchVersionText();

}  // namespace quorvix
