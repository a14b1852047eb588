/*
 * Compares two scans and describes the first mismatch as text for a test's failure message. Root
 * and volume come first, then each id that both tables have, and the entry counts last. The text
 * overloads turn a field's value into something printable, and are called only once a difference
 * is found.
 */
#include "ScanComparison.h"

#include <QFile>

#include <algorithm>
#include <sstream>

namespace {

std::string text(const std::optional<FileIdentity> &identity)
{
    if (!identity)
        return "none";
    std::ostringstream out;
    // The part after the dot is a plain count, not a decimal fraction: 5 seconds and 7 nanoseconds
    // read as 5.7.
    out << identity->device << ':' << identity->inode << '@' << identity->changedSeconds << '.'
        << identity->changedNanoseconds;
    return out.str();
}

std::string text(const std::optional<FileSpectrumUsage> &usage)
{
    if (!usage)
        return "none";
    std::ostringstream out;
    for (std::int64_t lane : usage->values)
        out << lane << ' ';
    return out.str();
}

std::string text(std::span<const std::uint32_t> ids)
{
    std::ostringstream out;
    for (std::uint32_t id : ids)
        out << id << ' ';
    return out.str();
}

// Takes the types without an overload of their own. Scoped enums and optionals have no stream
// operator, so they get branches of their own; a kind therefore prints as its number.
template<typename Value>
std::string text(const Value &value)
{
    std::ostringstream out;
    if constexpr (std::is_enum_v<Value>)
        out << static_cast<int>(value);
    else if constexpr (std::is_same_v<Value, std::optional<EntryId>>)
        out << (value ? std::to_string(*value) : "none");
    else
        out << value;
    return out.str();
}

} // namespace

std::string firstDifference(const DiskScan &expected, const DiskScan &actual)
{
    if (expected.rootPath() != actual.rootPath())
        return "root " + expected.rootPath() + " != " + actual.rootPath();
    if (expected.volume() != actual.volume())
        return "the volume figures differ";
    // Stops at the shorter table, so both can be asked for every id in the loop.
    const EntryId common = std::min(expected.entryCount(), actual.entryCount());
    for (EntryId id = 0; id < common; ++id) {
        const auto where = [&](const char *field, const std::string &a, const std::string &b) {
            return "entry " + std::to_string(id) + " (" + QFile::encodeName(expected.entryURL(id)).toStdString()
                 + "): " + field + " " + a + " != " + b;
        };
        const auto compare = [&](const char *field, const auto &a, const auto &b) -> std::string {
            return a == b ? std::string() : where(field, text(a), text(b));
        };
        // All eight comparisons run before the loop starts; their order decides which field is
        // reported when several differ.
        for (const std::string &difference : {
                 compare("name", std::string(expected.name(id)), std::string(actual.name(id))),
                 compare("parent", expected.parent(id), actual.parent(id)),
                 compare("kind", expected.kind(id), actual.kind(id)),
                 compare("bytes", expected.bytes(id), actual.bytes(id)),
                 compare("identity", expected.identity(id), actual.identity(id)),
                 compare("spectrum", expected.spectrum(id), actual.spectrum(id)),
                 compare("skipped", expected.skipped(id), actual.skipped(id)),
                 compare("usage", expected.directoryUsage(id), actual.directoryUsage(id)),
             }) {
            if (!difference.empty())
                return difference;
        }
        const auto a = expected.children(id);
        const auto b = actual.children(id);
        // Order counts: children 1 2 and 2 1 differ. Passing both ends also catches lists of
        // unequal length.
        if (!std::equal(a.begin(), a.end(), b.begin(), b.end()))
            return where("children", text(a), text(b));
    }
    if (expected.entryCount() != actual.entryCount()) {
        // Ids start at 0, so common is the first id only the longer table has: with 10 and 12
        // entries, id 10.
        const DiskScan &longer = expected.entryCount() > actual.entryCount() ? expected : actual;
        return "entry counts " + std::to_string(expected.entryCount()) + " != " + std::to_string(actual.entryCount())
             + "; the first extra is " + QFile::encodeName(longer.entryURL(common)).toStdString();
    }
    return {};
}
