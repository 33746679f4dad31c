// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The parts of the main window's start-up, Open and Close that change only the session
// (no window): folders and files, presets, the per-image reset and the display bitmap.
#include "Session.h"

namespace quorvix {

// The per-image names while no image is open: folder "", base name "File name: ",
// extension ".ext".
void resetCurrentFileNames(Session& session);

// While no image is open the image and the ROI image measure 6144 x 4096, both regions
// span the whole of it with RoI 1 off (RoI 2 keeps its on flag), and both zoom texts are
// "100".
void setNoImagePlaceholders(Session& session);

// Start-up without the window: the per-user folder (a level that cannot be made is
// reported and the start-up goes on), the initial-values file (written with the
// defaults when missing, then read), the temporary folder, and the presets of the
// view, the regions, the file names and the histogram options. The view state becomes
// Logo.
void startUpSession(Session& session);

// The part of Open after a successful openImage: the post-load reset, the initial-values
// file (written when missing, then read), the display thresholds from its per-cent
// values, and the display bitmap. The view state becomes Image. Returns whether the
// display bitmap was written.
bool showOpenedImage(Session& session);

// Close without the window: the file names, the no-image placeholders, the region
// flags and options; the view state becomes Closed. The image store keeps its pixels.
void closeImageSession(Session& session);

}  // namespace quorvix
