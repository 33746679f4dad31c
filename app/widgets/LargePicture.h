// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Memory for a large picture that is about to be written whole.
#include <QImage>

namespace quorvix {

// A width x height picture in Format_RGB32, contents undefined. A picture of many
// megabytes gets memory of its own that the system may back with huge pages: writing
// a fresh 100 MB picture then takes about fifty page faults instead of some 25,000,
// which is most of what filling it costs. A null picture when the memory is not there.
QImage uninitializedPicture(int width, int height);

// Writes to every memory page of picture once (its contents stay undefined), so that
// the system has backed them all before the picture is filled.
void touchPicture(QImage& picture);

}  // namespace quorvix
