#pragma once

#include "scan/compare/ChangeKind.h"
#include "scan/table/EntryKind.h"
#include "scan/table/FileSpectrum.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

// How an item changed since an earlier scan, while a comparison is shown.
struct BandChange {
    ChangeKind kind = ChangeKind::same;
    std::int64_t bytesThen = 0;
    std::int64_t bytesNow = 0;

    std::int64_t difference() const { return bytesNow - bytesThen; }

    friend bool operator==(const BandChange &, const BandChange &) = default;
};

// One item the spectrum shows: an entry of the current folder or search page,
// an item that is gone since the earlier scan of a comparison, the remainder
// band standing for the items on the following pages, or one of the sample
// bands shown before there is any scan. The id tells them apart.
struct SpectrumBand {
    // The remainder band's id; item bands use entry ids (0 and up), sample
    // bands -2 … -9, and gone items goneId(row) of their row in the comparison.
    static constexpr std::int64_t remainderId = -1;
    static constexpr std::int64_t firstGoneId = -16;
    static constexpr std::int64_t goneId(std::int64_t row) { return firstGoneId - row; }

    std::int64_t id = 0;
    // The entry's name, the remainder band's "其他 N 项", empty for samples.
    QString name;
    FileSpectrumUsage usage;
    EntryKind kind = EntryKind::file;
    FileSpectrum type = FileSpectrum::unknown;
    // The item's full path; empty for the remainder and sample bands.
    QString location = {};
    // A folder whose contents could not be read: nothing below it is counted.
    bool unread = false;
    // While comparing: the item's change, and the usage above is what it
    // gained, lane by lane, which is what the fan draws.
    std::optional<BandChange> change = {};

    std::int64_t size() const { return usage.total(); }
    bool isRemainder() const { return id == remainderId; }
    bool isSample() const { return id < remainderId && id > firstGoneId; }
    // An item of the earlier scan only: listed, never opened, moved or drawn.
    bool isGone() const { return id <= firstGoneId; }
    // The entry the band shows; nothing for the remainder and sample bands.
    std::optional<std::int64_t> entryId() const { return id >= 0 ? std::optional(id) : std::nullopt; }

    friend bool operator==(const SpectrumBand &, const SpectrumBand &) = default;
};

// Which items of a list of `visibleCount` items page `page` shows, and how
// many follow it. Nothing when the page lies outside the list.
struct BandPageRange {
    std::int64_t start = 0;
    std::int64_t end = 0;            // one past the last item on the page
    std::int64_t remainingCount = 0; // items on the pages after this one

    friend bool operator==(const BandPageRange &, const BandPageRange &) = default;
};
std::optional<BandPageRange> bandPageRange(std::int64_t page, std::int64_t visibleCount, std::int64_t pageSize);

// The band standing for the `remainingCount` items after the current page.
// It holds their whole usage in the unknown lane, so it draws as the last ray
// of the fan in one colour.
SpectrumBand remainderBand(std::int64_t remainingCount, const FileSpectrumUsage &remainingUsage,
                           const QLocale &locale = QLocale::system());

// The short classification shown under a band's name: its class, or for a
// folder the classes it holds.
QString typeLabel(const SpectrumBand &band);

// One line per class the band holds bytes in: the class's name, two spaces,
// its size.
QString usageBreakdown(const SpectrumBand &band, const QLocale &locale = QLocale::system());

// The band's tooltip: its location, when it has one, above its usageBreakdown.
QString bandToolTip(const SpectrumBand &band, const QLocale &locale = QLocale::system());

// The path of the folder that holds the band's item; empty without a location.
QString holdingFolder(const SpectrumBand &band);

// The change as the list states it: "+2.1 GB", "−340 MB", "新增", "已删除",
// "未知" or "无变化".
QString changeText(const BandChange &change, const QLocale &locale = QLocale::system());
// A difference of sizes: "+3.4 GB", "−340 MB" or "无变化".
QString signedSizeText(std::int64_t difference, const QLocale &locale = QLocale::system());
// The size the list states beside a change: the size now, or for a gone
// item the size it had.
QString changedSizeText(const BandChange &change, const QLocale &locale = QLocale::system());

// A share (0 … 1) as the user reads it: a whole percentage, or "<1%" for
// a share too small to round to one.
QString shareText(double share, const QLocale &locale = QLocale::system());

// Eight bands of equal size, one per class in spectrum order, shown before
// there is a scan. Built once.
const QList<SpectrumBand> &sampleBands();
