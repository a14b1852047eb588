#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The folders visited before and after the current one, as in a file
// manager. Opening a folder files the one left under back and forgets
// forward; going back files the current folder under forward, and the other
// way round. Folders are kept by location, not by entry id, so that the
// history outlives the scan it was made in: a rescan of the same place, the
// quiet refresh after a move above all, keeps it.
class FolderHistory
{
public:
    // Folders kept on either side; the oldest go first.
    static constexpr qsizetype limit = 100;

    enum class Direction { back, forward };

    bool canGo(Direction direction) const;

    // The folder at `current` was left for another one.
    void leave(const QString &current);
    // Takes folders from the `direction` side, nearest first, passing over
    // those `canShow` refuses (gone since, or the one shown), until one is
    // accepted; `current` is then filed on the other side. The folder
    // stepped to, or nothing when none was accepted: the side is empty then,
    // and the other side as it was.
    std::optional<QString> step(Direction direction, const QString &current,
                                const std::function<bool(const QString &location)> &canShow);
    // Forgets the folders that `exists` refuses, on both sides.
    void keepOnly(const std::function<bool(const QString &location)> &exists);

    friend bool operator==(const FolderHistory &, const FolderHistory &) = default;

private:
    // Nearest last.
    QStringList m_back;
    QStringList m_forward;
};
