#pragma once

#include <QString>

// orvella --export TARGET SOURCE: writes the scan of SOURCE to the scan file
// TARGET, compressed by its suffix, and shows nothing. TARGET "-" is standard
// output; a TARGET that is a device or a named pipe is written into. A scan
// file is never written over itself. SOURCE is a folder,
// walked as the window walks it, or a scan file, read and written again.
// Runs without a display; only a QCoreApplication need exist.
//
// Says what went wrong on standard error in plain words, and nothing when
// all went well. Returns the exit status for the process: 0 when the file
// is written, 2 when SOURCE is neither a folder nor a scan file, 1 when it
// cannot be read or TARGET cannot be written.
int exportScan(const QString &source, const QString &target);
