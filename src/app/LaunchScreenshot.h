#pragma once

#include <QObject>
#include <QString>

class WorkspaceModel;
class WorkspaceWindow;

// Saves a picture of the window once it has settled, then quits the
// application: the window as first painted, or, when a scan runs at launch,
// once that scan's workspace, and the comparison asked for with it, (or the
// notice of a failure) is on screen.
// Anyone can take the pictures of the documentation with it, and a launch
// can be timed from the outside.
class LaunchScreenshot : public QObject
{
public:
    LaunchScreenshot(WorkspaceWindow &window, const WorkspaceModel &model, QString file);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isSettled() const;
    void saveAndQuit();

    WorkspaceWindow &m_window;
    const WorkspaceModel &m_model;
    QString m_file;
    bool m_saving = false;
};
