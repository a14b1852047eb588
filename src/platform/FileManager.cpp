/*
 * Shows items through the desktop, asking a file manager over the session bus first. A missing bus
 * and an error reply both lead to openHoldingFolder, which goes through openWithDefaultApplication
 * and calls `failed` only when that returns false too.
 */
#include "FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(fileManagerLog, "orvella.platform.filemanager")

void openHoldingFolder(const QString &path, const std::function<void()> &failed)
{
    // For "/home/a/b.txt" this opens "/home/a". An empty `failed` is skipped because calling an
    // empty std::function throws.
    if (!openWithDefaultApplication(QFileInfo(path).absolutePath()) && failed)
        failed();
}

} // namespace

bool openWithDefaultApplication(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void showInFileManager(const QString &path, std::function<void()> failed)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openHoldingFolder(path, failed);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.FileManager1"_s,
                                                       u"/org/freedesktop/FileManager1"_s,
                                                       u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
    // The URIs to show, and a startup id for the window to raise; we have none.
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // A file manager started on demand by the bus may take a while to answer.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The reply arrives after this function has returned, so the lambda holds its own copies of
    // `path` and `failed`.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, path, failed] {
        // Comes before the early return so that success and error both release the watcher, and is
        // deferred because the watcher is still emitting its signal.
        watcher->deleteLater();
        if (!watcher->isError())
            return;
        qCInfo(fileManagerLog) << "no file manager showed the item:" << watcher->error().message();
        openHoldingFolder(path, failed);
    });
}
