#pragma once

#include <QByteArray>

#include <ctime>

// Longest name an item may get in a Trash's files/ folder: its record in
// info/ adds ".trashinfo", and both must fit in NAME_MAX.
inline constexpr qsizetype longestTrashedName = 255 - 10;

// The name an item gets in the Trash on the given attempt (1, 2, …): its own
// name first, then "report.2.pdf", "report.3.pdf" … (a folder's name gets
// the number at its end). A name too long for the Trash is shortened at a
// character boundary, keeping its extension where it can.
QByteArray trashedName(const QByteArray &name, bool isFolder, int attempt);

// The contents of a .trashinfo file: the original path, percent-encoded
// byte by byte, and the deletion time (broken down in local time) without a zone.
QByteArray trashInfoText(const QByteArray &originalPath, const std::tm &deletionTime);
