#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

#include <functional>
#include <variant>

// What one move into the Trash did: enough to find the item again and put it
// back where it came from, and to tell whether either has changed since.
struct TrashedItem {
    QString location;          // where the item lies now, in the Trash's files/
    QByteArray trashFolder;    // the Trash that holds it, with files/ and info/
    QByteArray trashedName;    // its name in files/; its record is this name + ".trashinfo" in info/
    QByteArray originalFolder; // the folder it came from, free of links
    QByteArray originalName;
    dev_t device = 0; // the item itself: a rename keeps both
    ino_t inode = 0;
    // Its change time as it arrived in the Trash, in nanoseconds. A freed
    // inode number is soon given to a new item: the Trash emptied and another
    // item of the same name trashed can have the same device and inode.
    qint64 trashedChangeTime = 0;
    dev_t folderDevice = 0; // the folder it came from
    ino_t folderInode = 0;

    friend bool operator==(const TrashedItem &, const TrashedItem &) = default;
};

// A status's change time in nanoseconds, as TrashedItem keeps it.
inline qint64 changeTimeOf(const struct stat &status)
{
    return qint64(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
}

// Why the Trash folders did not take in an item that had passed its checks
// (moveIntoTrash): the Trash itself, or the item changing while it was
// prepared. What the user is told of it reaches them in a MoveToTrashFailure.
enum class TrashFolderProblem {
    systemError,   // a call failed; the message is the system's text for its error number
    noTrash,       // the item's volume has no Trash and none could be made
    unsafeTrash,   // a Trash folder is a link, belongs to someone else or others may write to it
    otherVolume,   // the only Trash is on another volume: moving there would mean copying
    containsTrash, // the item is a folder that holds the Trash it would go to
    noFreeName,    // every name tried in the Trash is taken
    itemChanged,   // the item was replaced or changed while the Trash was prepared
};

struct TrashFolderFailure {
    TrashFolderProblem problem = TrashFolderProblem::systemError;
    int errorNumber = 0; // errno of the failed call, when one failed

    // What the user is shown: the system's text for the error, or a sentence
    // of ours for a Trash that is missing, unsafe or out of reach.
    QString message() const;
};

// The user's own Trash: $XDG_DATA_HOME/Trash, by default ~/.local/share/Trash.
// Empty when there is no absolute home folder to put it in (see userHomeFolder).
QString homeTrashLocation();

// Moves the item `name` of the open folder `parent` into the Trash that
// serves its volume, with the freedesktop.org layout of Trash folders that
// desktop file managers share: the home Trash for items on its device, otherwise
// $top/.Trash/$uid or $top/.Trash-$uid on the item's own volume. A Trash and
// its files/ and info/ are used only when they are real folders of the user's
// that nobody else may write to. The .trashinfo record is written first,
// under a free name, and the item renamed after it without replacing
// anything; a failed rename takes the record back. What arrives in the Trash
// is checked to be the item: anything else that took its name meanwhile is
// put back. Nothing is ever copied, and an item that holds its Trash is
// refused before any folder is made.
//
// `parentPath` is the folder's path free of links (as it was opened),
// `item` the item's status as just checked. Returns where the item now lies
// and what is needed to put it back (restoreFromTrash). Safe to call from any
// thread.
std::variant<TrashedItem, TrashFolderFailure> moveIntoTrash(int parent, const QByteArray &parentPath,
                                                            const QByteArray &name, const struct stat &item);

// For tests only: runs between the last check of the item and its rename,
// so that a test can change the folder in that gap. Empty in the application.
void setTrashRenameGapHookForTesting(std::function<void()> hook);
