/*
 * Starts a dbus-daemon for the test process and puts a small file manager on it that records what
 * it is asked to show. The two meet through the environment: PrivateSessionBus sets the daemon's
 * address there, and the first use of QDBusConnection::sessionBus() reads it, so the bus is
 * constructed before TestFileManager and destroyed after it.
 */
#include "SessionBusFixture.h"

#include <QDBusConnection>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString fileManagerService = u"org.freedesktop.FileManager1"_s;
const QString fileManagerPath = u"/org/freedesktop/FileManager1"_s;

} // namespace

PrivateSessionBus::PrivateSessionBus()
{
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        m_failure = u"no pipe for dbus-daemon"_s;
        return;
    }
    m_daemon = ::fork();
    if (m_daemon == 0) {
        // The daemon prints its address on standard output once it listens.
        ::dup2(output[1], STDOUT_FILENO);
        ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address=1",
                 static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    QByteArray address;
    char byte = 0;
    // Waits until the daemon has printed its whole address line. The writing end is closed above
    // so that a daemon that dies early ends the loop instead of blocking it.
    while (m_daemon > 0 && ::read(output[0], &byte, 1) == 1 && byte != '\n')
        address.append(byte);
    ::close(output[0]);
    // A failed fork, a failed exec and an early exit all end up here.
    if (address.isEmpty()) {
        m_failure = u"dbus-daemon did not start or printed no address"_s;
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

PrivateSessionBus::~PrivateSessionBus()
{
    // After a failed fork the id is -1, and kill() would take that as every process it may signal.
    if (m_daemon <= 0)
        return;
    ::kill(m_daemon, SIGTERM);
    ::waitpid(m_daemon, nullptr, 0);
}

TestFileManager::TestFileManager()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object comes before the name, so a client that sees the service finds the object there.
    m_registered = bus.isConnected() && bus.registerObject(fileManagerPath, this, QDBusConnection::ExportAllSlots)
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
