/*
 * Does the arithmetic on per-class byte counts, lane by lane. Sums and lane differences go through
 * the checked helpers, and the operations returning a usage build a new value, while add changes
 * its own object.
 */
#include "scan/table/FileSpectrum.h"

#include "scan/table/CheckedArithmetic.h"

FileSpectrumUsage FileSpectrumUsage::single(FileSpectrum spectrum, std::int64_t bytes)
{
    FileSpectrumUsage usage;
    usage[spectrum] = bytes;
    return usage;
}

FileSpectrumUsage FileSpectrumUsage::ofPlainFolder(FileSpectrumUsage children, std::int64_t bytes)
{
    // With children totalling 70 and bytes 100, 30 goes to unknown on top of what the children
    // already have there. When the children hold as much as the folder or more, they are returned
    // unchanged.
    const std::int64_t own = bytes - children.total();
    if (own > 0)
        children[FileSpectrum::unknown] = checkedAdd(children[FileSpectrum::unknown], own);
    return children;
}

std::int64_t FileSpectrumUsage::total() const
{
    std::int64_t sum = 0;
    for (std::int64_t lane : values)
        sum = checkedAdd(sum, lane);
    return sum;
}

FileSpectrumUsage FileSpectrumUsage::adding(const FileSpectrumUsage &other) const
{
    FileSpectrumUsage sum = *this;
    sum.add(other);
    return sum;
}

void FileSpectrumUsage::add(const FileSpectrumUsage &other)
{
    for (int lane = 0; lane < fileSpectrumCount; ++lane)
        values[lane] = checkedAdd(values[lane], other.values[lane]);
}

FileSpectrumUsage FileSpectrumUsage::subtractingClamped(const FileSpectrumUsage &other) const
{
    FileSpectrumUsage difference;
    for (int lane = 0; lane < fileSpectrumCount; ++lane) {
        const std::int64_t d = checkedSubtract(values[lane], other.values[lane]);
        difference.values[lane] = d > 0 ? d : 0;
    }
    return difference;
}
