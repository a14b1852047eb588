#pragma once

#include <QString>

#include <optional>

// The folder a launch names on its command line. File managers hand over
// what the desktop entry asks for: a path, or a file:// URL, percent-encoded
// and perhaps with a host naming this machine. Anything else that looks like
// a URL names no local folder. A path is taken as it is, even one that
// merely contains a colon.
std::optional<QString> folderFromArgument(const QString &argument);
