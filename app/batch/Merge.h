// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// quorvix-batch --merge: the shard summaries of a folder joined into one summary.
#include <string>

namespace quorvix {

// Joins folder's quorvix-summary.I-of-N.csv (I = 0 .. N-1) into folder's
// quorvix-summary.csv, the same bytes one run over the whole list writes. Checks first,
// from the manifests, that every shard is there once, that all are of one run (options,
// image list, N) and that the files of their images are there whole; any problem is
// told on standard error and nothing is written. Returns 0, 1 when a problem stopped
// it or a shard had an image that failed (its summary is written all the same).
int mergeShards(const std::string& folder);

}  // namespace quorvix
