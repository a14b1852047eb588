#pragma once

#include <QString>

// A place that can be scanned. Two sources designate the same place when
// their url paths are equal as text.
struct ScanSource {
    QString url;      // absolute path of the folder to walk
    QString name;     // display name
    QString subtitle; // short description of the kind of place
    QString icon;     // symbol name: "internaldrive", "externaldrive", "network", "house" or "folder"

    friend bool operator==(const ScanSource &, const ScanSource &) = default;
};
