#pragma once

#include "scan/table/DiskScan.h"
#include "scan/table/FileSpectrum.h"
#include "scan/search/NameSearch.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <stop_token>

// Which files findTopFiles looks for.
struct TopFilesQuery {
    EntryId folder = 0;                     // the files anywhere below it are searched
    std::optional<FileSpectrum> spectrum{}; // the files of one class; of every class when absent
    QString name{};                         // a part of the name, matched as the name search does; empty: any name
    std::int64_t limit = 300;               // the most ids kept
    // Entries moved to the Trash since the scan: each is left out with
    // everything below it, as the workspace model keeps them.
    std::set<EntryId> removed{};
};

// The largest files below a folder of a scan. A file here is a regular file
// that holds allocated bytes: folders (packages too), links, other items and
// unavailable entries never count, and neither do files of no bytes — the
// empty ones, and every path of a hard-linked file after the first, where the
// scan has counted its blocks already. `total` counts every such file found,
// `ids` keeps at most the limit of them, larger bytes first, then smaller id.
//
// A folder outside the scan, or one that is removed itself or below a
// removed entry, gives no files. Nothing when stopped.
//
// One pass over the folder's run of ids only (its subtree, contiguous in walk
// pre-order), skipping the runs of removed entries; memory stays bounded by
// the limit. `stop` is checked every 1024 entries and once more at the end.
// Safe to run on any thread while others read the same scan.
std::optional<SearchMatches> findTopFiles(const DiskScan &scan, const TopFilesQuery &query, std::stop_token stop = {});

// The same, matching names by the rules of `locale` instead of those of
// QLocale::system().
std::optional<SearchMatches> findTopFiles(const DiskScan &scan, const TopFilesQuery &query, const QLocale &locale,
                                          std::stop_token stop = {});
