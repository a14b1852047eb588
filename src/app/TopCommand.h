#pragma once

#include <QString>

#include <optional>

// orvella --top N [--type TYPE] SOURCE: prints the N largest files below
// SOURCE, largest first, one a line: the allocated bytes as a whole number,
// a tab, and the file's absolute path. Bytes and not a rounded size, so that
// a script can add, compare and sort them; the path runs to the end of the
// line as it is, tabs and all. Files are what the window lists as such:
// regular files that hold bytes, a hard-linked file once, at the first of its
// paths the scan met.
//
// `count` and `type` are the option values as given; no `type` means files
// of every type. TYPE is a type's word (video, image, audio, document,
// source, application, archive, unknown) or its name as the window shows it,
// in Chinese or in English, ignoring case. SOURCE is read exactly as
// --export reads it: a folder, walked as the window walks it, or a scan file.
// Runs without a display; only a QCoreApplication need exist.
//
// Says what went wrong on standard error in the language of the texts.
// Returns the exit status for the process: 0 when the list is printed (an
// empty one too), 2 for a count that is not a whole number of at least 1, an
// unknown type, no SOURCE, or a SOURCE that is neither a folder nor a scan
// file, 1 when SOURCE cannot be read or the list cannot be written.
int printTopFiles(const QString &count, const std::optional<QString> &type, const QString &source);
