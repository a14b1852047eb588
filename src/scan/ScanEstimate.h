#pragma once

#include <cstdint>
#include <vector>

// Estimates the fraction of a tree walk that is done from the shape seen so
// far. Every folder owns a slice of the range 0 … 0.95, shared evenly among
// its items; a subfolder's slice is shared again among its own items.
class ScanEstimate
{
public:
    // The walk's part of the whole range; organising the table fills the rest.
    static constexpr double walkShare = 0.95;

    // The progress slice of one folder being walked.
    struct Directory {
        std::int64_t id;
        double next; // start of the part of the slice not used yet
        double end;
        double step; // share of the slice per item
    };

    // A folder was recorded; it holds itemCount items.
    void enterDirectory(std::int64_t id, std::int64_t itemCount);
    // An item that is not a folder was recorded or passed over.
    void advanceItem();
    // The folder was finished, or turned out to be unreadable.
    void finishDirectory(std::int64_t id);

    double fraction() const { return m_fraction; }
    const std::vector<Directory> &directories() const { return m_directories; }

private:
    std::vector<Directory> m_directories; // outermost first
    double m_fraction = 0.0;
};
