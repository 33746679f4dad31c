// SPDX-License-Identifier: LicenseRef-QuorvixLite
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

// Sets session.tempFolder to a folder no other user can read or write. The TMP variable,
// when set and not empty, is used as it is only when it names a private folder: a real
// folder (not a link) owned by this user with no group or other permissions. A shared
// TMP gets a fresh private folder inside it (mkdtemp), which the session removes when it
// ends. Without TMP the per-user folder quorvix-<uid> under TMPDIR (else /tmp) is made
// with mode 0700 and must pass the same check; when that name is taken (by another
// user, or by anything that is not such a folder) a fresh private folder beside it is
// used instead. A folder that cannot be made shows a message, leaves tempFolder empty
// and returns false.
bool setUpTempFolder(Session& session);

// Sets session.appDataFolder to <base>/Drovanik/Quorvix, where base is the AppData
// variable when set and not empty, else XDG_CONFIG_HOME, else $HOME/.config (created
// if missing). Each level is made by ensureFolder; a level that cannot be made shows
// its path followed by " *not* created" and the set-up goes on. Returns whether the
// settings folder exists at the end.
bool setUpAppDataFolder(Session& session);

// The folder of the running program, with its trailing separator; empty when unknown.
// Resolved once, on the first call (at start-up), from /proc/self/exe, else from the
// name the program was started by.
std::string programFolder();

// TempFolder + "/Tmp.zvq"; shows a message and returns empty when there is no
// temporary folder.
std::string tempZvqPath(Session& session);

// A private folder made afresh with mkdtemp (mode 0700, a name no one else can have
// taken), removed with whatever is left in it when its owner ends: the folder of one
// command-line run alone inside the temporary folder, so that runs side by side (and the
// desktop program) never share Tmp.zvq, or a session's own temporary folder.
class RunTempFolder {
public:
    RunTempFolder() = default;
    RunTempFolder(const RunTempFolder&) = delete;
    RunTempFolder& operator=(const RunTempFolder&) = delete;
    ~RunTempFolder() { remove(); }

    // Makes parent/PREFIX-XXXXXX with mode 0700, removing the folder made before.
    bool create(const std::string& parent, const std::string& prefix);
    const std::string& path() const { return path_; }
    // Removes the folder made, if any.
    void remove();

private:
    std::string path_;
};

}  // namespace quorvix
