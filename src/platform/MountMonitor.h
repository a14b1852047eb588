#pragma once

#include "FileDescriptor.h"

#include <QObject>
#include <QString>

class QSocketNotifier;

// Tells when something is mounted or unmounted in this process's mount
// namespace. The kernel flags /proc/self/mountinfo with an exceptional
// condition (POLLPRI) whenever the mount table changes; polling the file
// again clears the flag until the next change.
class MountMonitor : public QObject
{
    Q_OBJECT

public:
    explicit MountMonitor(QObject *parent = nullptr);
    // Watches another mount table file; for tests.
    explicit MountMonitor(const QString &mountInfoPath, QObject *parent = nullptr);
    ~MountMonitor() override;

    // False when the mount table could not be opened; the monitor then never signals.
    bool isActive() const;

Q_SIGNALS:
    // One signal for each time the kernel reports a change; changes that come
    // together before the event loop runs are reported once.
    void mountsChanged();

private:
    FileDescriptor m_descriptor;
    QSocketNotifier *m_notifier = nullptr;
};
