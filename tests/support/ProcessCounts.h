#pragma once

#include <dirent.h>

// How many entries this process has in a folder of /proc/self ("fd",
// "task"): its open descriptors, its threads. The count of "fd" includes the
// one that reads it, which is the same before and after.
inline int countInProcessFolder(const char *folder)
{
    int count = 0;
    if (DIR *entries = ::opendir(folder)) {
        while (const dirent *entry = ::readdir(entries))
            count += entry->d_name[0] != '.';
        ::closedir(entries);
    }
    return count;
}

inline int openDescriptors()
{
    return countInProcessFolder("/proc/self/fd");
}

inline int threadsOfThisProcess()
{
    return countInProcessFolder("/proc/self/task");
}
