#include "MountMonitor.h"

#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>

MountMonitor::MountMonitor(QObject *parent)
    : MountMonitor(QStringLiteral("/proc/self/mountinfo"), parent)
{
}

MountMonitor::MountMonitor(const QString &mountInfoPath, QObject *parent)
    : QObject(parent)
    , m_descriptor(::open(QFile::encodeName(mountInfoPath).constData(), O_RDONLY | O_CLOEXEC))
{
    if (!m_descriptor.isValid())
        return;
    // Readable is always true for this file, so only the exceptional
    // condition carries news. Each poll that reports it also resets it.
    m_notifier = new QSocketNotifier(m_descriptor.get(), QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MountMonitor::mountsChanged);
}

MountMonitor::~MountMonitor()
{
    // The notifier goes before the descriptor it watches is closed.
    delete m_notifier;
}

bool MountMonitor::isActive() const
{
    return m_notifier != nullptr;
}
