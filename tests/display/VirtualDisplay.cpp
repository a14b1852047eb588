/*
 * Forks an Xvfb process and waits in the constructor until the server reports its display number
 * through a pipe, so a finished object either has a name for clients or holds a failure text. The
 * destructor ends the server with SIGTERM and reaps it. The process id links the two: it stays
 * positive only while there is a child to stop.
 */
#include "VirtualDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int readyTimeoutMs = 30'000;
constexpr int displayFd = 3; // where the server writes its display number once it takes clients

} // namespace

VirtualDisplay::VirtualDisplay(QByteArray screen)
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        m_failure = QString::fromUtf8(std::strerror(errno));
        return;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // The display number arrives on the pipe; nothing else of the server's output is wanted.
        ::dup2(ready[1], displayFd);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.constData(), "-nolisten", "tcp", "-noreset",
                 static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    if (child < 0) {
        m_failure = QString::fromUtf8(std::strerror(errno));
        ::close(ready[0]);
        return;
    }
    m_server = child;

    QByteArray number;
    pollfd waiting{ready[0], POLLIN, 0};
    // The number may arrive in pieces, so reading goes on to the newline. If the exec fails, the
    // child's exit closes the last write end and read returns 0, which ends the wait early. The
    // timeout starts anew with each poll.
    while (::poll(&waiting, 1, readyTimeoutMs) > 0) {
        char chunk[16];
        const ssize_t got = ::read(ready[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        number.append(chunk, got);
        if (number.contains('\n'))
            break;
    }
    ::close(ready[0]);
    number = number.trimmed();
    if (number.isEmpty()) {
        m_failure = QStringLiteral("Xvfb did not start (is the xvfb package installed?)");
        ::kill(m_server, SIGKILL);
        ::waitpid(m_server, nullptr, 0);
        m_server = -1;
        return;
    }
    m_name = ':' + number;
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_server <= 0)
        return;
    ::kill(m_server, SIGTERM);
    ::waitpid(m_server, nullptr, 0);
}
