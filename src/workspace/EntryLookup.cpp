/*
 * Resolves a path to an entry id by splitting it at slashes and stepping down from entry 0, one
 * component per level. Both searches share the same child match but differ on a miss: findFolder
 * keeps the last folder reached, findEntry returns nothing.
 */
#include "EntryLookup.h"

#include <QFile>
#include <QStringList>

#include <string_view>

namespace {

QStringList pathComponents(const QString &path)
{
    // Dropping empty parts makes "/a//b/" equal "/a/b", and "/" yields an empty list, a depth of
    // 0.
    return path.split(u'/', Qt::SkipEmptyParts);
}

// The first child of `folder`, in stored order, named `component`; a folder
// when `foldersOnly`.
std::optional<EntryId> childNamed(const DiskScan &scan, EntryId folder, const QString &component, bool foldersOnly)
{
    // Names are kept as the UTF-8 bytes of the file system, so comparing the
    // encoded component compares the two as text.
    const QByteArray encoded = QFile::encodeName(component);
    // The view borrows the bytes of `encoded`, which must outlive the loop.
    const std::string_view wanted(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    for (const std::uint32_t child : scan.children(folder)) {
        if (foldersOnly && scan.kind(child) != EntryKind::directory)
            continue;
        if (scan.name(child) == wanted)
            return child;
    }
    return std::nullopt;
}

} // namespace

EntryId findFolder(const QString &location, const DiskScan &scan)
{
    const QStringList components = pathComponents(location);
    const qsizetype rootDepth = pathComponents(scan.rootURL()).size();
    EntryId current = 0;
    // With root "/data/x" and location "/data/x/a/b", the walk starts at index 2, "a". A location
    // no deeper than the root skips the loop and gives 0.
    for (qsizetype at = rootDepth; at < components.size(); ++at) {
        const std::optional<EntryId> next = childNamed(scan, current, components[at], true);
        if (!next)
            break;
        current = *next;
    }
    return current;
}

std::optional<EntryId> findEntry(const QString &location, const DiskScan &scan)
{
    const QStringList components = pathComponents(location);
    const QStringList root = pathComponents(scan.rootURL());
    // Keeps the comparison below from indexing past the end of `components`.
    if (components.size() < root.size())
        return std::nullopt;
    for (qsizetype at = 0; at < root.size(); ++at) {
        if (components[at] != root[at])
            return std::nullopt;
    }
    EntryId current = 0;
    for (qsizetype at = root.size(); at < components.size(); ++at) {
        const std::optional<EntryId> next = childNamed(scan, current, components[at], false);
        if (!next)
            return std::nullopt;
        current = *next;
    }
    return current;
}
