#pragma once

#include "scan/table/FileSpectrum.h"

#include <optional>

// What the list shows in place of the current folder's items: the largest
// files anywhere under that folder, of one file class or of every class.
// A query, when there is one, narrows them by name.
struct FileFilter {
    std::optional<FileSpectrum> spectrum; // nothing: every class

    friend bool operator==(const FileFilter &, const FileFilter &) = default;
};
