/*
 * Cuts a list of items into pages and puts bands into words: their class, sizes, share, change and
 * folder. The texts build on one another: bandToolTip extends usageBreakdown, which falls back on
 * typeLabel when there are no bytes to list, and changeText leaves differences to signedSizeText.
 * Remainder bands stand for many items at once, so typeLabel and usageBreakdown test for them
 * before anything else.
 */
#include "SpectrumBand.h"

#include "FileSpectrumAppearance.h"
#include "platform/ByteCountFormatter.h"
#include "platform/PluralCount.h"

#include <QCoreApplication>

#include <QStringList>

#include <algorithm>
#include <cmath>

std::optional<BandPageRange> bandPageRange(std::int64_t page, std::int64_t visibleCount, std::int64_t pageSize)
{
    if (page < 0 || pageSize < 1 || visibleCount < 1)
        return std::nullopt;
    // Compared by page index rather than by page × pageSize, which could
    // overflow for an absurd page.
    const std::int64_t lastPage = (visibleCount - 1) / pageSize;
    if (page > lastPage)
        return std::nullopt;
    BandPageRange range;
    // Cannot overflow, as page is at most lastPage and the product stays below visibleCount. With
    // 25 items in pages of 10, page 2 starts at 20, ends at 25 and leaves 0, while page 3 is
    // refused above.
    range.start = page * pageSize;
    range.end = std::min(range.start + pageSize, visibleCount);
    range.remainingCount = visibleCount - range.end;
    return range;
}

SpectrumBand remainderBand(std::int64_t remainingCount, const FileSpectrumUsage &remainingUsage, const QLocale &locale)
{
    SpectrumBand band;
    band.id = SpectrumBand::remainderId;
    // The count goes in twice: through pluralCount to choose the plural form, and as %1 in the
    // locale's own digits.
    band.name = QCoreApplication::translate("SpectrumBand", "其他 %1 项", nullptr, pluralCount(remainingCount))
                    .arg(locale.toString(static_cast<qlonglong>(remainingCount)));
    // The whole total is booked under the unknown class, so the mix of classes in remainingUsage
    // is not kept.
    band.usage = FileSpectrumUsage::single(FileSpectrum::unknown, remainingUsage.total());
    band.kind = EntryKind::file;
    band.type = FileSpectrum::unknown;
    return band;
}

QString typeLabel(const SpectrumBand &band)
{
    // Must come first: remainderBand gives its band the unknown type, which would otherwise be
    // named at the end like that of a single file.
    if (band.isRemainder())
        return {};
    // Its size is its own only: say so wherever the band is described.
    if (band.unread)
        return QCoreApplication::translate("SpectrumBand", "无法读取 · 内容未计入");
    // A plain folder has no class of its own; it is described by what it holds.
    if (band.kind == EntryKind::directory && band.type == FileSpectrum::unknown) {
        // Counts the classes with bytes in them; `held` keeps the last one found and is meaningful
        // only when the count is 1. A folder with just video and audio gives 2 and is described by
        // that number.
        int heldCount = 0;
        FileSpectrum held = FileSpectrum::unknown;
        for (FileSpectrum spectrum : allFileSpectra) {
            if (band.usage[spectrum] > 0) {
                ++heldCount;
                held = spectrum;
            }
        }
        if (heldCount == 0)
            return QCoreApplication::translate("SpectrumBand", "文件夹");
        if (heldCount == 1)
            return displayName(held);
        return QCoreApplication::translate("SpectrumBand", "%n 种类型", nullptr, heldCount);
    }
    return displayName(band.type);
}

QString usageBreakdown(const SpectrumBand &band, const QLocale &locale)
{
    if (band.isRemainder())
        return QCoreApplication::translate("SpectrumBand", "查看其他项目");
    QStringList lines;
    for (FileSpectrum spectrum : allFileSpectra) {
        const std::int64_t bytes = band.usage[spectrum];
        if (bytes > 0)
            lines.append(displayName(spectrum) + QLatin1StringView("  ") + formatByteCount(bytes, locale));
    }
    // A band whose classes all hold zero bytes still gets a text this way.
    if (lines.isEmpty())
        return typeLabel(band);
    return lines.join(QLatin1Char('\n'));
}

QString bandToolTip(const SpectrumBand &band, const QLocale &locale)
{
    QString breakdown = usageBreakdown(band, locale);
    if (band.unread)
        breakdown = typeLabel(band) + QLatin1Char('\n') + breakdown;
    // A band without a location, such as one from remainderBand, shows the breakdown alone, with
    // no blank line above it.
    return band.location.isEmpty() ? breakdown : band.location + QLatin1Char('\n') + breakdown;
}

QString changeText(const BandChange &change, const QLocale &locale)
{
    // There is no default, so a compiler that checks switches over enums can point out a kind
    // added later.
    switch (change.kind) {
    case ChangeKind::added:
        return QCoreApplication::translate("SpectrumBand", "新增");
    case ChangeKind::gone:
        return QCoreApplication::translate("SpectrumBand", "已删除");
    case ChangeKind::unknown:
        return QCoreApplication::translate("SpectrumBand", "未知");
    case ChangeKind::same:
    case ChangeKind::grown:
    case ChangeKind::shrunk:
        break;
    }
    return signedSizeText(change.difference(), locale);
}

QString signedSizeText(std::int64_t difference, const QLocale &locale)
{
    if (difference == 0)
        return QCoreApplication::translate("SpectrumBand", "无变化");
    // A true minus sign, as wide as the plus.
    const QString size = formatShownSize(difference > 0 ? difference : -difference, locale);
    // The size is formatted from the magnitude, so the sign is put on here: -2048 is formatted as
    // 2048 and then gets the minus.
    return (difference > 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + size;
}

QString changedSizeText(const BandChange &change, const QLocale &locale)
{
    // What is gone has no present size to show, so its former one is given.
    if (change.kind == ChangeKind::gone)
        return QCoreApplication::translate("SpectrumBand", "原为 %1").arg(formatShownSize(change.bytesThen, locale));
    return QCoreApplication::translate("SpectrumBand", "现为 %1").arg(formatShownSize(change.bytesNow, locale));
}

QString shareText(double share, const QLocale &locale)
{
    // These are the shares that would round to 0% though something is there: 0.004 gives "<1%",
    // 0.006 rounds to 1%, and a share of exactly 0 still reads 0%.
    if (share > 0 && share < 0.005)
        return QCoreApplication::translate("SpectrumBand", "<1%");
    return QCoreApplication::translate("SpectrumBand", "%1%", "a share in percent")
        .arg(locale.toString(static_cast<int>(std::lround(share * 100))));
}

QString holdingFolder(const SpectrumBand &band)
{
    // "/a/b" gives "/a"; an empty location or one without a slash gives an empty string.
    const qsizetype slash = band.location.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    // An item right under the root of the file system is held by "/".
    return slash == 0 ? band.location.left(1) : band.location.left(slash);
}

const QList<SpectrumBand> &sampleBands()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const QList<SpectrumBand> bands = [] {
        QList<SpectrumBand> samples;
        samples.reserve(fileSpectrumCount);
        for (FileSpectrum spectrum : allFileSpectra) {
            SpectrumBand band;
            // Raw value 0 gives -2, 1 gives -3 and so on: the ids are distinct and negative.
            band.id = -2 - rawValue(spectrum);
            // One byte each, so the samples all weigh the same.
            band.usage = FileSpectrumUsage::single(spectrum, 1);
            band.kind = EntryKind::file;
            band.type = spectrum;
            samples.append(band);
        }
        return samples;
    }();
    return bands;
}
