#pragma once

#include <QObject>
#include <QString>

class WorkspaceModel;

// `orvella --compare-with OLD [SOURCE]`: once the first scan is shown, it is
// compared with the scan file OLD, once; a failure is the model's notice.
// Made before anything else watches the model at launch, so that whatever
// waits for the window to settle sees the comparison start with the scan.
class LaunchComparison : public QObject
{
public:
    LaunchComparison(WorkspaceModel &model, QString earlierScanFile);
};
