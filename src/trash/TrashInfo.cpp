#include "TrashInfo.h"

namespace {

// At most `length` bytes of UTF-8 text, not ending inside a character.
QByteArray cutAtCharacter(const QByteArray &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    qsizetype cut = length;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.left(cut);
}

} // namespace

QByteArray trashedName(const QByteArray &name, bool isFolder, int attempt)
{
    QByteArray stem = name;
    QByteArray extension;
    if (!isFolder) {
        // A leading dot marks a hidden file, not an extension.
        const qsizetype dot = name.lastIndexOf('.');
        if (dot > 0 && dot < name.size() - 1) {
            stem = name.left(dot);
            extension = name.mid(dot);
        }
    }
    const QByteArray number = attempt > 1 ? '.' + QByteArray::number(attempt) : QByteArray();
    if (stem.size() + number.size() + extension.size() <= longestTrashedName)
        return stem + number + extension;
    if (longestTrashedName - number.size() - extension.size() < 1) {
        // An extension that long is not worth keeping.
        stem = name;
        extension.clear();
    }
    return cutAtCharacter(stem, longestTrashedName - number.size() - extension.size()) + number + extension;
}

QByteArray trashInfoText(const QByteArray &originalPath, const std::tm &deletionTime)
{
    char date[64];
    const std::size_t length = std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &deletionTime);
    return "[Trash Info]\nPath=" + originalPath.toPercentEncoding("/")
         + "\nDeletionDate=" + QByteArray(date, qsizetype(length)) + '\n';
}
