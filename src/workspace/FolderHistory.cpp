/*
 * Each side is a stack with the nearest folder at its end, and both leave() and step() push
 * through the same capped file().
 */
#include "FolderHistory.h"

namespace {

void file(QStringList &side, const QString &location)
{
    side.append(location);
    // One append can overshoot by one at most, so a single removal is enough: the 101st folder
    // pushes out the first.
    if (side.size() > FolderHistory::limit)
        side.removeFirst();
}

} // namespace

bool FolderHistory::canGo(Direction direction) const
{
    return !(direction == Direction::back ? m_back : m_forward).isEmpty();
}

void FolderHistory::leave(const QString &current)
{
    file(m_back, current);
    m_forward.clear();
}

std::optional<QString> FolderHistory::step(Direction direction, const QString &current,
                                           const std::function<bool(const QString &location)> &canShow)
{
    QStringList &from = direction == Direction::back ? m_back : m_forward;
    QStringList &to = direction == Direction::back ? m_forward : m_back;
    while (!from.isEmpty()) {
        QString location = from.takeLast();
        // A refused location has already been taken off its side and is not put back, so a later
        // step does not ask about it again.
        if (!canShow(location))
            continue;
        file(to, current);
        return location;
    }
    return std::nullopt;
}

void FolderHistory::keepOnly(const std::function<bool(const QString &location)> &exists)
{
    const auto gone = [&exists](const QString &location) { return !exists(location); };
    m_back.removeIf(gone);
    m_forward.removeIf(gone);
}
