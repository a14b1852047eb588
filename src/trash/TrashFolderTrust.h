#pragma once

#include "platform/FileDescriptor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <variant>

// Whether a folder of a Trash may be trusted with items: a real folder of
// ours that nobody else may write to, so that nobody else can take, swap or
// delete what it holds. Moving into the Trash and taking back out of it ask
// the same of it.
inline bool isTrustworthyTrashFolder(const struct stat &status)
{
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Why a folder of a Trash was not opened.
enum class TrashFolderTrouble {
    missing,     // nothing has its name
    untrusted,   // a link or a file has its name, or the folder is not ours alone
    systemError, // a call failed for another reason
};

struct TrashFolderRefusal {
    TrashFolderTrouble trouble = TrashFolderTrouble::systemError;
    int errorNumber = 0; // errno of the failed call; 0 when the folder's status refused it
};

// Opens the folder `name` of `base` as an O_PATH descriptor, never following
// a link, and only when isTrustworthyTrashFolder holds of what it opened: the
// status is taken of the open folder, so it is the very folder later calls
// relative to the descriptor act on. The move and the restore each tell the
// user in their own words why a folder was refused.
std::variant<FileDescriptor, TrashFolderRefusal> openTrustedTrashFolder(int base, const char *name);
