#pragma once

#include "scan/compare/ScanComparison.h"

#include <QDateTime>
#include <QString>

#include <memory>

// Where the earlier scan of a comparison came from.
enum class ComparisonBaseline : std::uint8_t {
    previousScan, // the scan this place showed before its last rescan, kept in memory
    scanFile,     // a scan file the user chose
};

// A comparison the list and the plot show in place of the plain scan: the
// table of changes between an earlier scan and the scan published, which is
// always its later scan, with what the title says of the two.
struct ShownComparison {
    std::shared_ptr<const ScanComparison> table;
    ComparisonBaseline baseline = ComparisonBaseline::previousScan;
    // The scan file the earlier scan was read from; empty for the previous scan.
    QString baselineFile;
    // When each scan was made, as far as it is known: a walk when it ended,
    // a scan file when it was written.
    QDateTime since;
    QDateTime until;

    // The earlier scan is of a place at another path, matched by its top folder's name.
    bool comparesOtherRoot() const { return table->oldScan().rootPath() != table->newScan().rootPath(); }

    friend bool operator==(const ShownComparison &a, const ShownComparison &b)
    {
        return a.table == b.table && a.baseline == b.baseline && a.baselineFile == b.baselineFile && a.since == b.since
            && a.until == b.until;
    }
};

// What the model is comparing in the background.
struct ComparisonInFlight {
    // The scan file being read first; empty when the earlier scan is at hand.
    QString fileName;
    // The scans are being compared, the file (if any) read.
    bool comparing = false;

    friend bool operator==(const ComparisonInFlight &, const ComparisonInFlight &) = default;
};
