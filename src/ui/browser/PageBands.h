#pragma once

#include "spectrum/SpectrumBand.h"

#include "scan/table/DiskScan.h"

#include <QList>
#include <QLocale>

#include <vector>

class WorkspaceModel;

// The bands of the page the model shows: one per visible item on the page,
// in order, then the remainder band when items follow on later pages.
// `visibleIDs` is the model's visibleIDs(), which the caller usually has at
// hand already. Empty without a scan or for a page beyond the items. While
// comparing, the page of the model's comparedRows() instead, gone items
// included, each band with its change.
QList<SpectrumBand> pageBands(const WorkspaceModel &model, const std::vector<EntryId> &visibleIDs,
                              const QLocale &locale = QLocale::system());
