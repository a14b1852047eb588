/*
 * Waits for the first change that brings a scan, then has the model compare that scan with the
 * earlier file and stops listening.
 */
#include "LaunchComparison.h"

#include "workspace/WorkspaceModel.h"

// The model is the parent and deletes this object.
LaunchComparison::LaunchComparison(WorkspaceModel &model, QString earlierScanFile)
    : QObject(&model)
{
    connect(&model, &WorkspaceModel::changed, this,
            [this, &model, file = std::move(earlierScanFile)](WorkspaceModel::Changes what) {
                if (!what.testFlag(WorkspaceModel::Change::Scan) || !model.scan())
                    return;
                // Before comparing: the comparison's own changes come back here.
                disconnect(&model, nullptr, this, nullptr);
                model.compareWithScanFile(file);
            });
}
