#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// A private X server (Xvfb) for tests that need a real display: started on
// the first free display number, stopped when this object goes.
class VirtualDisplay
{
public:
    explicit VirtualDisplay(QByteArray screen = "1280x800x24");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    bool isRunning() const { return m_server > 0; }
    // Why the server is not running, when it is not.
    const QString &failure() const { return m_failure; }
    // What DISPLAY is set to for a client of this server, as ":99".
    const QByteArray &name() const { return m_name; }

private:
    pid_t m_server = -1;
    QByteArray m_name;
    QString m_failure;
};
