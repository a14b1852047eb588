#pragma once

#include <QString>

#include <cstdint>

// What a source designates: a place on this computer to walk, or a scan file
// written by a command-line disk-usage tool, read as a scan of its own.
enum class ScanSourceKind : std::uint8_t {
    place,
    scanFile,
};

// A place that can be scanned, or a scan file to read. Two sources designate
// the same place when they are of the same kind and their url paths are
// equal as text.
struct ScanSource {
    QString url;      // absolute path of the folder to walk, or of the scan file
    QString name;     // display name
    QString subtitle; // short description of the kind of place
    QString icon;     // symbol name: "internaldrive", "externaldrive", "network", "house", "folder" or "doc"
    ScanSourceKind kind = ScanSourceKind::place;

    // The source is a scan file: a record of another machine or another
    // time, whose items are not at hand on this computer.
    bool isScanFile() const { return kind == ScanSourceKind::scanFile; }

    friend bool operator==(const ScanSource &, const ScanSource &) = default;
};
