#pragma once

#include "scan/table/DiskScan.h"

#include <map>
#include <string>

// What a scan says of each entry, keyed by its path below the root ("" for
// the root), in terms two scans of one tree agree on whoever made them: the
// table's ids, identities and the order of the rows are left aside, and
// links and other special items are one kind, since a scan file without
// modes cannot tell them apart.
struct EntrySummary {
    EntryKind kind;
    std::int64_t bytes;
    FileSpectrum spectrum;
    std::int64_t skipped;

    friend bool operator==(const EntrySummary &, const EntrySummary &) = default;
};
using ScanByPath = std::map<std::string, EntrySummary>;

ScanByPath summarizeByPath(const DiskScan &scan);

// Every path whose entries differ or that only one side has, one per line;
// empty when the two agree.
std::string differencesByPath(const ScanByPath &expected, const ScanByPath &actual);
