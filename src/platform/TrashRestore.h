#pragma once

#include "FreedesktopTrash.h"

#include <QString>

#include <functional>
#include <optional>

// Why an item moved into the Trash could not be put back.
enum class TrashRestoreProblem {
    systemError,   // a call failed; the message is the system's text for its error number
    notInTrash,    // the Trash no longer holds the item under its name: emptied, restored or replaced
    folderChanged, // the folder it came from is gone, or another folder now has its path
    nameTaken,     // something else now has the item's name in that folder
};

struct TrashRestoreFailure {
    TrashRestoreProblem problem = TrashRestoreProblem::systemError;
    int errorNumber = 0; // errno of the failed call, when one failed

    // Whether trying again could ever succeed: not once the Trash has lost the item.
    bool isFinal() const { return problem == TrashRestoreProblem::notInTrash; }
    // What the user is shown.
    QString message() const;

    friend bool operator==(const TrashRestoreFailure &, const TrashRestoreFailure &) = default;
};

// Puts an item that moveIntoTrash moved back where it came from, and removes
// its .trashinfo record once it is there. Only the very item that was moved
// goes back (the same device, inode and change time in files/), only into the
// very folder it came from (the same device and inode at that path, reached
// without following any link), and only under a name that is free: the rename
// replaces nothing. What arrives is checked to be the item; anything else
// that took its place in the Trash meanwhile goes back there. On any failure
// the item stays in the Trash with its record, where every Trash tool can
// still restore it. Safe to call from any thread.
std::optional<TrashRestoreFailure> restoreFromTrash(const TrashedItem &item);

// For tests only: runs between the last check before the rename back and the
// rename itself, so that a test can change the Trash or the folder in that
// gap. Empty in the application.
void setRestoreRenameGapHookForTesting(std::function<void()> hook);
