#pragma once
// The folder helpers and the two program folders: TempFolder (home of Tmp.zvq and
// Pic.Bmp) and the per-user settings folder.
#include <string>

#include "Session.h"

namespace quorvix {

// True when something exists at path (a file, folder or other entry).
bool fileExists(const std::string& path);

// Creates the folder (one level, the parent must exist) if it does not exist yet.
// Returns whether it is a folder afterwards.
bool ensureFolder(const std::string& path);

// Sets session.tempFolder. The TMP variable, when set and not empty, is used as it is.
// Otherwise a private per-user folder under TMPDIR (else /tmp) is made with mode 0700;
// an existing one must be a real folder (not a link) owned by this user with no group
// or other permissions. A refused or uncreatable folder shows a message, leaves
// tempFolder empty and returns false.
bool setUpTempFolder(Session& session);

// Sets session.appDataFolder to <base>/Drovanik/Quorvix, where base is the AppData
// variable when set and not empty, else XDG_CONFIG_HOME, else $HOME/.config (created
// if missing). Each level is made by ensureFolder; a level that cannot be made shows
// its path followed by " *not* created" and the set-up goes on. Returns whether the
// settings folder exists at the end.
bool setUpAppDataFolder(Session& session);

// The folder of the running program, with its trailing separator; empty when unknown.
std::string programFolder();

// TempFolder + "/Tmp.zvq"; shows a message and returns empty when there is no
// temporary folder.
std::string tempZvqPath(Session& session);

// A folder of one command-line run alone inside the temporary folder, so that runs side
// by side (and the desktop program) never share Tmp.zvq. Removed with whatever is left
// in it.
class RunTempFolder {
public:
    RunTempFolder() = default;
    RunTempFolder(const RunTempFolder&) = delete;
    RunTempFolder& operator=(const RunTempFolder&) = delete;
    ~RunTempFolder();

    // Makes parent/PROGRAM-XXXXXX with mode 0700.
    bool create(const std::string& parent, const std::string& program);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace quorvix
