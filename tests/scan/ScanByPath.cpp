/*
 * Turns a scan's table into a map from path to figures, and compares two such maps as text.
 * summarizeByPath resolves ids to paths, so that scans with differently ordered rows can be held
 * against each other. differencesByPath then goes through the expected map for missing or
 * differing paths and through the actual one for extra paths, both in path order.
 */
#include "ScanByPath.h"

#include <sstream>
#include <vector>

namespace {

std::string describe(const EntrySummary &entry)
{
    std::ostringstream out;
    out << "kind " << static_cast<int>(entry.kind) << ", " << entry.bytes << " bytes, class "
        << static_cast<int>(entry.spectrum) << ", " << entry.skipped << " skipped";
    return out.str();
}

} // namespace

ScanByPath summarizeByPath(const DiskScan &scan)
{
    ScanByPath byPath;
    std::vector<std::string> paths(static_cast<std::size_t>(scan.entryCount()));
    for (EntryId id = 0; id < scan.entryCount(); ++id) {
        std::string &path = paths[static_cast<std::size_t>(id)];
        if (const std::optional<EntryId> parent = scan.parent(id)) {
            // This relies on a parent having a lower id than its children, so that its path is
            // already filled in. The root's path stays empty, which keeps a leading slash off the
            // paths below it.
            const std::string &parentPath = paths[static_cast<std::size_t>(*parent)];
            path = parentPath.empty() ? std::string(scan.name(id)) : parentPath + '/' + std::string(scan.name(id));
        }
        EntryKind kind = scan.kind(id);
        if (kind == EntryKind::link)
            kind = EntryKind::other;
        byPath[path] = {kind, scan.bytes(id), scan.spectrum(id), scan.skipped(id)};
    }
    return byPath;
}

std::string differencesByPath(const ScanByPath &expected, const ScanByPath &actual)
{
    std::ostringstream out;
    for (const auto &[path, entry] : expected) {
        const auto found = actual.find(path);
        if (found == actual.end())
            out << "missing: \"" << path << "\" (" << describe(entry) << ")\n";
        else if (!(found->second == entry))
            out << "\"" << path << "\": expected " << describe(entry) << ", got " << describe(found->second) << "\n";
    }
    for (const auto &[path, entry] : actual) {
        if (!expected.contains(path))
            out << "unexpected: \"" << path << "\" (" << describe(entry) << ")\n";
    }
    return out.str();
}
