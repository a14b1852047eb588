#pragma once

#include "LaunchArgument.h"
#include "scan/table/ScanResult.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

// What the commands that run without a display share: the reading of their
// SOURCE, the count of what they print, and how they complain.
//
// The SOURCE a command reads its scan from: a folder, walked as the window
// walks it; a scan file; or "-", a scan file on standard input, which is
// read once through as the stream it is, a pipe too, and never stored.

// Whether SOURCE is standard input.
bool isStandardInput(const QString &source);

// Why SOURCE cannot be read: standard input left to the terminal, where the
// reading would wait for typing. Nothing for any other.
std::optional<QString> standardInputRefusal(const QString &source);

// What SOURCE is read as: standard input is a scan file.
LaunchPathKind commandSourceKind(const QString &source);

// Reads SOURCE, which is a folder or a scan file by commandSourceKind().
ScanResult readCommandSource(const QString &source, LaunchPathKind kind);

// The scan of SOURCE for a command that prints what it finds, or the exit
// status once it has said on standard error, in the language of the texts,
// why there is none: 2 for a SOURCE that is neither a folder nor a scan
// file, 1 for one that cannot be read.
std::variant<DiskScan, int> readSourceOrComplain(const QString &source);

// Says `message` on standard error after the program's name.
void complainOnTerminal(const QString &message);

// The count given to --top: a whole number of at least 1; nothing, once the
// refusal is said, for anything else.
std::optional<std::int64_t> readCountOrComplain(const QString &count);
