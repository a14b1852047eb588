#pragma once

#include <sys/stat.h>
#include <unistd.h>

// Whether a folder of a Trash may be trusted with items: a real folder of
// ours that nobody else may write to, so that nobody else can take, swap or
// delete what it holds. Moving into the Trash and taking back out of it ask
// the same of it.
inline bool isTrustworthyTrashFolder(const struct stat &status)
{
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
