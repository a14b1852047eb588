#pragma once

#include "FreedesktopTrash.h"

#include <QString>

#include <functional>
#include <optional>

// Why an item moved into the Trash could not be put back.
enum class TrashRestoreProblem {
    systemError,    // a call failed; the message is the system's text for its error number
    notInTrash,     // the Trash no longer holds the item under its name: emptied, restored or replaced
    changedInTrash, // the very item (same device and inode) is there, but changed since it was moved
    untrustedTrash, // a folder of the Trash is now a link, someone else's, or writable by others
    folderChanged,  // the folder it came from is gone, or another folder now has its path
    nameTaken,      // something else now has the item's name in that folder
};

struct TrashRestoreFailure {
    TrashRestoreProblem problem = TrashRestoreProblem::systemError;
    int errorNumber = 0; // errno of the failed call, when one failed

    // Whether trying again could ever succeed: not once the Trash has lost
    // the item. A changed item may still go back once the user agrees, an
    // untrusted Trash once its folders are put right.
    bool isFinal() const { return problem == TrashRestoreProblem::notInTrash; }
    // What the user is shown.
    QString message() const;

    friend bool operator==(const TrashRestoreFailure &, const TrashRestoreFailure &) = default;
};

// How closely what lies in the Trash must match the item that was moved there.
enum class TrashRestoreCheck {
    // The same device, inode and change time: untouched since the move.
    unchanged,
    // The same device and inode, whatever was changed in it meanwhile: for
    // when the user has agreed to take back the item as it is now.
    sameItem,
};

// Puts an item that moveIntoTrash moved back where it came from, and removes
// its .trashinfo record once it is there. Only the very item that was moved
// goes back (the same device and inode in files/, and by default the same
// change time: see TrashRestoreCheck), only into the
// very folder it came from (the same device and inode at that path, reached
// without following any link), and only under a name that is free: the rename
// replaces nothing. What arrives is checked to be the item; anything else
// that took its place in the Trash meanwhile goes back there. On any failure
// the item stays in the Trash with its record, where every Trash tool can
// still restore it. A Trash whose info/ folder is gone still gives the item
// back: its record went with the folder. Safe to call from any thread.
std::optional<TrashRestoreFailure> restoreFromTrash(const TrashedItem &item,
                                                    TrashRestoreCheck check = TrashRestoreCheck::unchanged);

// For tests only: runs between the last check before the rename back and the
// rename itself, so that a test can change the Trash or the folder in that
// gap. Empty in the application.
void setRestoreRenameGapHookForTesting(std::function<void()> hook);
