#pragma once

#include "scan/table/DiskScan.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

// The result of one name search.
struct SearchMatches {
    std::vector<EntryId> ids; // the largest matches, at most the limit: larger bytes first, then smaller id
    std::int64_t total = 0;   // every matching entry of the scan

    friend bool operator==(const SearchMatches &, const SearchMatches &) = default;
};

// How a search compares names; the application leaves it as it is.
struct NameSearchOptions {
    // The rules of comparison: QLocale::system(), read once per search, when empty.
    std::optional<QLocale> locale;
};

// Finds the entries (the root excepted) whose name contains `query`, ignoring
// case and diacritics as the locale does. Nothing when stopped.
//
// One pass over the scan; memory stays bounded by `limit` however many names
// match. `stop` is checked every 1024 entries and once more at the end. Safe
// to run on any thread while others read the same scan.
std::optional<SearchMatches> searchNames(const DiskScan &scan, const QString &query, std::int64_t limit,
                                         std::stop_token stop = {}, const NameSearchOptions &options = {});
