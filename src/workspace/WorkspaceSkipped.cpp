// What the scan could not count, and why.

#include "WorkspaceModel.h"

#include "platform/PluralCount.h"

#include <QFile>
#include <QLocale>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool WorkspaceModel::isUnreadFolder(EntryId id) const
{
    return m_scan && m_scan->contains(id) && m_scan->kind(id) == EntryKind::directory && m_scan->children(id).empty()
        && m_scan->skipped(id) > 0;
}

std::optional<QString> WorkspaceModel::unreadReason(EntryId id) const
{
    // The table keeps no error number: the folder is asked again, as it is
    // now. A scan file's folders are not on this computer.
    if (!isUnreadFolder(id) || isReadOnly())
        return std::nullopt;
    const QByteArray path = QFile::encodeName(m_scan->entryURL(id));
    const int descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) {
        ::close(descriptor);
        return std::nullopt;
    }
    return qt_error_string(errno);
}

std::vector<SkippedPath> WorkspaceModel::skippedPaths(EntryId folder, std::size_t limit) const
{
    std::vector<SkippedPath> found;
    if (!m_scan || !m_scan->contains(folder))
        return found;
    // Trouble rolls up to every ancestor, so only the branches that hold
    // some are followed.
    std::vector<EntryId> pending{folder};
    while (!pending.empty() && found.size() < limit) {
        const EntryId id = pending.back();
        pending.pop_back();
        if (isRemoved(id) || m_scan->skipped(id) == 0)
            continue;
        if (m_scan->kind(id) == EntryKind::unavailable) {
            // With a status it was read, and left out as another volume's top
            // or a size no disk holds; without, it could not be read at all.
            const QString reason = m_scan->identity(id) ? tr("位于其他卷，或大小无法计入") : tr("无法读取");
            found.push_back({m_scan->entryURL(id), reason});
            continue;
        }
        const std::span<const std::uint32_t> children = m_scan->children(id);
        std::int64_t own = m_scan->skipped(id);
        for (const std::uint32_t child : children)
            own -= m_scan->skipped(child);
        if (own > 0) {
            const QString reason = children.empty()
                                     ? tr("无法读取这个文件夹")
                                     : tr("其中 %1 项无法读取", nullptr, pluralCount(own)).arg(QLocale().toString(own));
            found.push_back({m_scan->entryURL(id), reason});
        }
        // Taken in reverse, so that they come out in the order the list shows.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back(*child);
    }
    return found;
}
