/*
 * Opens one folder beneath an already open one and returns its descriptor only if the opened
 * folder passes the owner and mode check, otherwise a refusal with its cause.
 */
#include "TrashFolderTrust.h"

#include <cerrno>
#include <fcntl.h>

std::variant<FileDescriptor, TrashFolderRefusal> openTrustedTrashFolder(int base, const char *name)
{
    // O_PATH needs no read permission on the folder itself, yet the descriptor still serves fstat
    // and calls relative to it.
    FileDescriptor folder(::openat(base, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isValid()) {
        const int error = errno;
        if (error == ENOENT)
            return TrashFolderRefusal{TrashFolderTrouble::missing, error};
        if (error == ENOTDIR || error == ELOOP)
            return TrashFolderRefusal{TrashFolderTrouble::untrusted, error};
        return TrashFolderRefusal{TrashFolderTrouble::systemError, error};
    }
    struct stat status;
    if (::fstat(folder.get(), &status) != 0)
        return TrashFolderRefusal{TrashFolderTrouble::systemError, errno};
    if (!isTrustworthyTrashFolder(status))
        return TrashFolderRefusal{TrashFolderTrouble::untrusted, 0};
    return folder;
}
