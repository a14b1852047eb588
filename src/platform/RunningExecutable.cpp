#include "RunningExecutable.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <unistd.h>

namespace {

QString findExecutable()
{
    // /proc/self/exe is the kernel's own answer, links already resolved; it is
    // also what QCoreApplication::applicationFilePath() reads on Linux, but
    // that caches its answer without a lock and is for the main thread only.
    char target[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target);
    if (length > 0 && static_cast<size_t>(length) < sizeof target)
        return QFile::decodeName(QByteArray(target, length));
    // Without /proc, the application object knows where it was started from.
    if (QCoreApplication::instance()) {
        const QString path = QCoreApplication::applicationFilePath();
        const QString resolved = QFileInfo(path).canonicalFilePath();
        return resolved.isEmpty() ? path : resolved;
    }
    return {};
}

} // namespace

QString runningExecutablePath()
{
    // The executable does not change while the program runs.
    static const QString path = findExecutable();
    return path;
}
