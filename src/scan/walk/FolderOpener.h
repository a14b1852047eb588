#pragma once

#include "scan/walk/FolderTask.h"

#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>

// Opens a listed folder below an open ancestor, never by a path the system
// resolves from anywhere else, and only if it is still the folder that was
// listed: every descriptor it opens is compared with the device and inode
// the listing recorded, so a folder renamed or replaced meanwhile is never
// read in place of the one it stood for.
//
// The folders in between are walked by the kernel in one request per
// PATH_MAX worth of names (openat2 refusing symbolic links, mount crossings
// and "..") where the kernel offers that, else one name at a time. Either
// way reaching a folder costs at most its depth below the ancestor.
class FolderOpener
{
public:
    // How every folder of a walk is opened: for reading only, never through a link.
    static constexpr int folderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

    enum class Route {
        wholePath,      // openat2 where the kernel has it, else one name at a time
        oneNameAtATime, // always, as on a kernel without openat2
    };
    explicit FolderOpener(Route route = Route::wholePath);

    struct Opening {
        enum class Outcome {
            opened,
            unavailable,      // gone, not a folder, refused, or not the folder that was listed
            outOfDescriptors, // the process or the system has no descriptor to spare; nothing about the folder
        };
        Outcome outcome = Outcome::unavailable;
        int descriptor = -1; // when opened; the caller closes it
    };

    // Opens `target`, which lies below `base`, whose descriptor `baseDescriptor` is open.
    Opening open(const FolderTask &base, int baseDescriptor, const FolderTask &target);

private:
    Opening openByNames(int baseDescriptor);
    std::optional<Opening> openByPaths(int baseDescriptor); // none when the kernel refuses the request itself

    bool m_wholePaths;
    std::vector<const FolderTask *> m_chain; // just below the base first, the target last
    std::string m_path;
};
