#pragma once

#include "FileDescriptor.h"

#include <QByteArray>

#include <variant>

// Opens the folder at an absolute path as an O_PATH descriptor, refusing every
// symbolic link on the way, the last component included. Checks and changes
// made relative to the descriptor (fstatat, renameat2 …) then act on that very
// folder, even if a folder on the path is swapped for a link afterwards.
//
// Refuses relative paths and "." or ".." components (EINVAL), so the folder
// reached is always the one the path spells. The error is an errno value:
// ELOOP or ENOTDIR for a link, ENOENT for a missing part and so on.
std::variant<FileDescriptor, int> openFolderWithoutLinks(const QByteArray &path);

// The same, walking the path one component at a time with O_NOFOLLOW. Used
// where the kernel has no openat2(); exposed so it can be tested everywhere.
std::variant<FileDescriptor, int> openFolderStepByStep(const QByteArray &path);
