#pragma once

#include <cstdint>

// How one item differs between an earlier scan and a later one.
enum class ChangeKind : std::uint8_t {
    same,    // in both, with the same bytes
    grown,   // in both, with more bytes now
    shrunk,  // in both, with fewer bytes now
    added,   // only in the later scan
    gone,    // only in the earlier scan
    unknown, // one of the scans could not read it, or all of its folder: no loss can be told
};

// The kind as one English word, for what scripts read (JSON, say): same,
// grown, shrunk, added, gone or unknown.
constexpr const char *changeKindWord(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::same:
        return "same";
    case ChangeKind::grown:
        return "grown";
    case ChangeKind::shrunk:
        return "shrunk";
    case ChangeKind::added:
        return "added";
    case ChangeKind::gone:
        return "gone";
    case ChangeKind::unknown:
        break;
    }
    return "unknown";
}
