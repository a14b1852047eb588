#include "PageBands.h"

#include "workspace/WorkspaceModel.h"

namespace {

BandChange bandChange(const ItemChange &change)
{
    return {change.kind, change.bytesThen, change.bytesNow};
}

// The band of a row of the comparison shown: the item now or, gone (or only
// in the earlier scan), as it was.
SpectrumBand comparedBand(const WorkspaceModel &model, const ScanComparison &table, ChangeRow row,
                          const ItemChange &change)
{
    const std::optional<EntryId> id = table.newEntry(row);
    const std::optional<EntryId> earlier = table.oldEntry(row);
    if (id && (change.kind != ChangeKind::gone || !earlier)) {
        const DiskEntry entry = table.newScan().entry(*id);
        return {*id,
                entry.nameString(),
                change.growth,
                entry.kind(),
                entry.spectrum(),
                table.path(row),
                model.isUnreadFolder(*id),
                bandChange(change)};
    }
    const DiskEntry entry = table.oldScan().entry(*earlier);
    return {SpectrumBand::goneId(row), entry.nameString(), {},    entry.kind(),
            entry.spectrum(),          table.path(row),    false, bandChange(change)};
}

// The page of a comparison: its rows in the list's order, and the remainder
// holding what the rows after the page gained.
QList<SpectrumBand> comparedPageBands(const WorkspaceModel &model, const QLocale &locale)
{
    const ScanComparison &table = *model.comparison()->table;
    const std::vector<ChangeRow> &rows = model.comparedRows();
    const std::vector<ItemChange> &changes = model.comparedChanges();
    const auto range = bandPageRange(model.page(), static_cast<std::int64_t>(rows.size()), WorkspaceModel::pageSize);
    if (!range)
        return {};
    QList<SpectrumBand> bands;
    bands.reserve(range->end - range->start + 1);
    for (auto position = static_cast<std::size_t>(range->start); position < static_cast<std::size_t>(range->end);
         ++position)
        bands.append(comparedBand(model, table, rows[position], changes[position]));
    if (range->remainingCount > 0) {
        FileSpectrumUsage gained;
        for (auto position = static_cast<std::size_t>(range->end); position < rows.size(); ++position)
            gained.add(changes[position].growth);
        bands.append(remainderBand(range->remainingCount, gained, locale));
    }
    return bands;
}

} // namespace

QList<SpectrumBand> pageBands(const WorkspaceModel &model, const std::vector<EntryId> &visibleIDs,
                              const QLocale &locale)
{
    const std::shared_ptr<const DiskScan> &scan = model.scan();
    if (!scan)
        return {};
    if (model.comparison())
        return comparedPageBands(model, locale);
    const auto range = bandPageRange(model.page(), static_cast<std::int64_t>(visibleIDs.size()),
                                     WorkspaceModel::pageSize);
    if (!range)
        return {};

    QList<SpectrumBand> bands;
    bands.reserve(range->end - range->start + 1);
    for (std::int64_t position = range->start; position < range->end; ++position) {
        const EntryId id = visibleIDs[static_cast<std::size_t>(position)];
        const DiskEntry entry = scan->entry(id);
        bands.append({id, entry.nameString(), model.displayUsage(id), entry.kind(), entry.spectrum(),
                      scan->entryURL(id), model.isUnreadFolder(id)});
    }

    if (range->remainingCount > 0) {
        FileSpectrumUsage remaining;
        if (model.showsResults()) {
            // Matches come from all over the scan: add up those after the page.
            for (std::size_t position = static_cast<std::size_t>(range->end); position < visibleIDs.size(); ++position)
                remaining.add(model.displayUsage(visibleIDs[position]));
        } else {
            // Everything in the folder but what this and the earlier pages show,
            // which spares adding up a folder of many thousand items. This
            // page's usage is already in its bands.
            FileSpectrumUsage shown;
            for (std::int64_t position = 0; position < range->start; ++position)
                shown.add(model.displayUsage(visibleIDs[static_cast<std::size_t>(position)]));
            for (const SpectrumBand &band : bands)
                shown.add(band.usage);
            remaining = model.folderUsage(model.folderID()).subtractingClamped(shown);
        }
        bands.append(remainderBand(range->remainingCount, remaining, locale));
    }
    return bands;
}
