#pragma once

#include <QString>

#include <optional>

// The local path a launch names on its command line, a folder or a scan
// file (launchPathKind() tells which). File managers hand over what the
// desktop entry asks for: a path, or a file:// URL, percent-encoded and
// perhaps with a host naming this machine. Anything else that looks like a
// URL names no local path. A path is taken as it is, even one that merely
// contains a colon.
std::optional<QString> launchPathFromArgument(const QString &argument);

// What a local path given at launch is opened as.
enum class LaunchPathKind {
    folder,   // a folder, or nothing at all: the scan then says why it cannot be read
    scanFile, // a regular file that begins as a scan file does, whatever its name
    neither,  // anything else: a plain file, a device, a pipe …
};

// Tells by the item itself, following symbolic links; a regular file that
// cannot be opened counts as a scan file, so that its reading says why.
LaunchPathKind launchPathKind(const QString &path);
