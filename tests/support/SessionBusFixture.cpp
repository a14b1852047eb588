#include "SessionBusFixture.h"

#include <QDBusConnection>

using namespace Qt::StringLiterals;

namespace {

const QString fileManagerService = u"org.freedesktop.FileManager1"_s;
const QString fileManagerPath = u"/org/freedesktop/FileManager1"_s;

} // namespace

PrivateSessionBus::PrivateSessionBus()
{
    m_daemon.setProgram(u"dbus-daemon"_s);
    m_daemon.setArguments({u"--session"_s, u"--nofork"_s, u"--nosyslog"_s, u"--print-address=1"_s});
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    m_daemon.start();
    if (!m_daemon.waitForStarted()) {
        m_failure = u"dbus-daemon did not start: "_s + m_daemon.errorString();
        return;
    }
    // The daemon prints its address on a line of its own once it listens.
    while (!m_daemon.canReadLine()) {
        if (!m_daemon.waitForReadyRead(10000)) {
            m_failure = u"dbus-daemon printed no address"_s;
            return;
        }
    }
    const QByteArray address = m_daemon.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

PrivateSessionBus::~PrivateSessionBus()
{
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000))
        m_daemon.kill();
    m_daemon.waitForFinished(5000);
}

TestFileManager::TestFileManager()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    m_registered = bus.isConnected()
        && bus.registerObject(fileManagerPath, this, QDBusConnection::ExportAllSlots)
        && bus.registerService(fileManagerService);
}

TestFileManager::~TestFileManager()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(fileManagerService);
    bus.unregisterObject(fileManagerPath);
}

void TestFileManager::ShowItems(const QStringList &uris, const QString &)
{
    m_shown.append(uris);
}
