#include "MountMonitor.h"

#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

MountMonitor::MountMonitor(QObject *parent)
    : MountMonitor(QStringLiteral("/proc/self/mountinfo"), parent)
{
}

MountMonitor::MountMonitor(const QString &mountInfoPath, QObject *parent)
    : QObject(parent)
{
    m_descriptor = ::open(QFile::encodeName(mountInfoPath).constData(), O_RDONLY | O_CLOEXEC);
    if (m_descriptor < 0)
        return;
    // Readable is always true for this file, so only the exceptional
    // condition carries news. Each poll that reports it also resets it.
    m_notifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MountMonitor::mountsChanged);
}

MountMonitor::~MountMonitor()
{
    delete m_notifier;
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool MountMonitor::isActive() const
{
    return m_notifier != nullptr;
}
