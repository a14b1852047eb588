#include "PageBands.h"

#include "workspace/WorkspaceModel.h"

QList<SpectrumBand> pageBands(const WorkspaceModel &model, const std::vector<EntryId> &visibleIDs,
                              const QLocale &locale)
{
    const std::shared_ptr<const DiskScan> &scan = model.scan();
    if (!scan)
        return {};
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
