#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// A session bus of the test's own, so that nothing the test does reaches the
// desktop of whoever runs it. It must start before anything in the process
// connects to the session bus: Qt connects once and keeps that connection.
// The daemon is started with a plain fork and exec: the thread checker
// follows those, where QProcess's own way of starting a child throws it off.
class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // Empty once the bus runs; otherwise why it did not start.
    const QString &failure() const { return m_failure; }

private:
    pid_t m_daemon = -1;
    QString m_failure;
};

// A file manager on the session bus as desktops have one: it owns
// org.freedesktop.FileManager1 and notes the items it is asked to show.
class TestFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    TestFileManager();
    ~TestFileManager() override;

    // False when the name or the object could not be registered.
    bool isRegistered() const { return m_registered; }
    // The URIs of every ShowItems call so far, in order.
    const QList<QStringList> &shown() const { return m_shown; }

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &startupId);

private:
    bool m_registered = false;
    QList<QStringList> m_shown;
};
