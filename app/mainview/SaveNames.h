#pragma once
// The names offered by the image and display Save As dialogs, and which returned names
// are written.
#include <optional>
#include <string>
#include <string_view>

#include "state/ImageNames.h"

namespace quorvix {

// The extension of a chosen name: the file part (after the last separator) from its
// last "." on, in lower case. Nothing when the file part has no "." after its first
// character.
std::optional<std::string> fileNameExtension(std::string_view path);

// ".bmp", ".fit", ".fts", ".fits" or ".pgm".
bool isAcceptedSaveExtension(std::string_view lowerCaseExtension);

// Save As Image writes only names with one of the accepted extensions.
bool imageSaveNameAccepted(std::string_view path);

// Save As Display also writes a name without an extension (the save then reports it).
bool displaySaveNameAccepted(std::string_view path);

// A plot window's Save As Display writes a name with ".bmp" or without an extension.
bool plotSaveNameAccepted(std::string_view path);

// folder + base name: the Save As Image proposal.
std::string defaultImageSaveName(const ImageNames& names);

// folder + base name + "-Image": the Save As Display proposal.
std::string defaultDisplaySaveName(const ImageNames& names);

// folder + base name + "-RoI": the ROI display window's Save As Image proposal.
std::string defaultRoiImageSaveName(const ImageNames& names);

// folder + base name + "-RoI-Image": the ROI display window's Save As Display proposal.
std::string defaultRoiDisplaySaveName(const ImageNames& names);

}  // namespace quorvix
