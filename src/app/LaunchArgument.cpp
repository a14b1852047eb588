/*
 * Turns a launch argument into a local path and tells what kind of item lies there. The first step
 * works on the text alone; only the second touches the file system.
 */
#include "LaunchArgument.h"

#include "scan/scanfile/ScanFileReader.h"

#include <QFile>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A URL's scheme: a letter, then letters, digits, "+", "-" or ".".
bool isScheme(QStringView text)
{
    // isLetter() also accepts letters outside ASCII, hence the separate limit.
    if (text.isEmpty() || !text.front().isLetter() || text.front().unicode() > 0x7f)
        return false;
    for (const QChar c : text) {
        const bool ascii = c.unicode() <= 0x7f;
        if (!ascii || !(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.'))
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> launchPathFromArgument(const QString &argument)
{
    // A URL starts with a scheme and "://"; "a:b" or "./x://y" are names
    // like any other.
    const qsizetype schemeEnd = argument.indexOf(u"://"_s);
    if (schemeEnd <= 0 || !isScheme(QStringView(argument).first(schemeEnd)))
        return argument;
    const QUrl url(argument, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(u"file"_s, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // file://localhost/… is this machine; any other host is not.
    if (!url.host().isEmpty() && url.host().compare(u"localhost"_s, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty() || !path.startsWith(u'/'))
        return std::nullopt;
    return path;
}

LaunchPathKind launchPathKind(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status {
    };
    if (::stat(encoded.constData(), &status) != 0)
        return LaunchPathKind::folder;
    if (S_ISDIR(status.st_mode))
        return LaunchPathKind::folder;
    // Comes before anything is opened, because opening a named pipe can block until a writer
    // appears.
    if (!S_ISREG(status.st_mode))
        return LaunchPathKind::neither;
    if (looksLikeScanFile(path))
        return LaunchPathKind::scanFile;
    // Opened only to tell an unreadable file from a readable one that is no scan file.
    const int descriptor = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return LaunchPathKind::scanFile;
    ::close(descriptor);
    return LaunchPathKind::neither;
}
