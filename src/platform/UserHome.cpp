/*
 * Finds the home folder from the environment or, failing that, from the user database, and returns
 * it as a cleaned path.
 */
#include "UserHome.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

bool isAbsolute(const QByteArray &path)
{
    return path.startsWith('/');
}

// The effective user's home folder from the user database, or nothing.
QByteArray homeFromUserDatabase()
{
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? std::size_t(suggested) : 16384);
    struct passwd entry;
    struct passwd *found = nullptr;
    // ERANGE means the entry's strings did not fit, so the buffer doubles, from 1024 to 2048 say,
    // until they do.
    while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    // pw_dir points into the buffer, so it is copied before that goes.
    return found && found->pw_dir ? QByteArray(found->pw_dir) : QByteArray();
}

} // namespace

QString userHomeFolder()
{
    QByteArray home = qgetenv("HOME");
    if (!isAbsolute(home))
        home = homeFromUserDatabase();
    if (!isAbsolute(home))
        return {};
    return QDir::cleanPath(QFile::decodeName(home));
}
