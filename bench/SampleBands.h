/*
 * Builds fixed, in-memory band data, so the plot benchmarks lay out and paint the same page on
 * every run without a scan. One helper turns an id and a list of class sizes into a band, and the
 * page is a literal list of such bands closed by a remainder band.
 */
#pragma once

// The bands the spectrum benchmarks lay out and paint.

#include "spectrum/SpectrumBand.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <utility>

// The name is derived from the id, so 10 gives "item 10"; classes not in lanes are never assigned
// here.
inline SpectrumBand benchBand(std::int64_t id, EntryKind kind, FileSpectrum type,
                              std::initializer_list<std::pair<FileSpectrum, std::int64_t>> lanes)
{
    SpectrumBand band{id, QStringLiteral("item %1").arg(id), {}, kind, type};
    for (const auto &[lane, bytes] : lanes)
        band.usage[lane] = bytes;
    return band;
}

// A full page: seven items, three of them folders holding several classes,
// and the remainder band for the pages after it. 19 rays.
inline QList<SpectrumBand> fullPageBands()
{
    using enum FileSpectrum;
    // The redraw benchmarks in plot_bench.cpp address these bands by id: hovering alternates
    // between video of 10 and document of 11, selection between 12 and 13. The sizes add up to
    // 75.395 billion bytes, which their caption gives as 75.4 GB.
    return {
        benchBand(10, EntryKind::directory, unknown,
                  {{video, 48'000'000'000}, {image, 3'100'000'000}, {audio, 900'000'000}, {unknown, 40'000'000}}),
        benchBand(11, EntryKind::directory, unknown,
                  {{document, 2'400'000'000},
                   {source, 1'800'000'000},
                   {application, 700'000'000},
                   {archive, 300'000'000},
                   {unknown, 9'000'000}}),
        benchBand(12, EntryKind::file, archive, {{archive, 6'500'000'000}}),
        benchBand(13, EntryKind::directory, application, {{application, 4'200'000'000}}),
        benchBand(14, EntryKind::directory, unknown,
                  {{image, 2'000'000'000}, {document, 150'000'000}, {source, 80'000'000}, {unknown, 4'000'000}}),
        benchBand(15, EntryKind::file, video, {{video, 1'900'000'000}}),
        benchBand(16, EntryKind::file, audio, {{audio, 12'000'000}}),
        remainderBand(214, FileSpectrumUsage::single(document, 3'300'000'000)),
    };
}
