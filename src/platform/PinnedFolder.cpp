#include "PinnedFolder.h"

#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <optional>
#include <sys/syscall.h>

namespace {

constexpr int folderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The components of an absolute path, or nothing when the path is relative or
// names "." or "..": such a path could reach a folder other than the one it spells.
std::optional<QList<QByteArray>> plainComponents(const QByteArray &path)
{
    if (!path.startsWith('/') || path.contains('\0'))
        return std::nullopt;
    QList<QByteArray> components;
    for (const QByteArray &piece : path.split('/')) {
        if (piece.isEmpty())
            continue;
        if (piece == "." || piece == "..")
            return std::nullopt;
        components.append(piece);
    }
    return components;
}

} // namespace

std::variant<FileDescriptor, int> openFolderStepByStep(const QByteArray &path)
{
    const auto components = plainComponents(path);
    if (!components)
        return EINVAL;
    FileDescriptor folder(::open("/", folderFlags));
    if (!folder.isValid())
        return errno;
    for (const QByteArray &component : *components) {
        FileDescriptor next(::openat(folder.get(), component.constData(), folderFlags));
        if (!next.isValid())
            return errno;
        folder = std::move(next);
    }
    return folder;
}

std::variant<FileDescriptor, int> openFolderWithoutLinks(const QByteArray &path)
{
    if (!plainComponents(path))
        return EINVAL;
#ifdef SYS_openat2
    struct open_how how = {};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    FileDescriptor folder(static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, path.constData(), &how, sizeof how)));
    if (folder.isValid())
        return folder;
    // Older kernels do not know the call, and some sandboxes filter it out.
    if (errno != ENOSYS && errno != EPERM)
        return errno;
#endif
    return openFolderStepByStep(path);
}
