#pragma once

#include <QString>

// orvella --compare OLD NEW [--top N] [--json] [--other-root]: compares an
// earlier scan of a place with a later one and prints the N largest changes,
// and shows nothing. OLD and NEW are each read as --export reads its
// SOURCE (a folder, a scan file, or "-" for a scan file on standard input,
// for one of them).
//
// The changes are those of items, never of the folders that hold them: files
// grown, shrunk, added or gone, folders added or gone as a whole. The growth
// comes first, largest first, then the losses, largest first, then what one
// of the scans could not read. One a line: the change in allocated bytes
// ("+123", "-123", or "?" when unknown), a tab, the bytes then, a tab, the
// bytes now ("-" where the item is missing), a tab and the absolute path, as
// it runs in the later scan or ran in the earlier one: whole numbers, so that
// a script can sort and add them. With --json the same as one JSON document,
// with the totals of every change below the place.
//
// Runs without a display; only a QCoreApplication need exist. Says what went
// wrong on standard error in the language of the texts. Returns the exit
// status for the process: 0 when the list is printed (an empty one too); 1
// when OLD or NEW cannot be read, the two hold too many entries together, or
// the list cannot be written; 2 for a bad count, a SOURCE that is neither a
// folder nor a scan file, standard input given twice or left to the
// terminal, or scans of two places (with --other-root, two places whose top
// folders have different names).
struct CompareRequest {
    QString oldSource;
    QString newSource;
    QString count = QStringLiteral("20");
    bool json = false;
    bool acceptOtherRoot = false;
};

int printComparison(const CompareRequest &request);
