#pragma once

#include "spectrum/SpectrumBand.h"

#include <initializer_list>
#include <utility>

// The band of a file holding `bytes` of one class.
inline SpectrumBand fileBand(std::int64_t id, FileSpectrum type, std::int64_t bytes,
                             const QString &name = QStringLiteral("file"))
{
    return SpectrumBand{id, name, FileSpectrumUsage::single(type, bytes), EntryKind::file, type};
}

// The band of a folder holding bytes in several classes.
inline SpectrumBand folderBand(std::int64_t id, std::initializer_list<std::pair<FileSpectrum, std::int64_t>> lanes,
                               const QString &name = QStringLiteral("folder"))
{
    SpectrumBand band{id, name, {}, EntryKind::directory, FileSpectrum::unknown};
    for (const auto &[type, bytes] : lanes)
        band.usage[type] = bytes;
    return band;
}
