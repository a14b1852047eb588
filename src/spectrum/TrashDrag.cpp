#include "TrashDrag.h"

#include <QLatin1StringView>

namespace {

constexpr qsizetype payloadLength = 36;

bool isHyphenPosition(qsizetype at)
{
    return at == 8 || at == 13 || at == 18 || at == 23;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

QByteArray trashDragPayload(const QUuid &token)
{
    return token.toByteArray(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseTrashDragPayload(const QByteArray &payload)
{
    // Only ASCII of the exact form passes, so nothing needs decoding: bytes
    // that are not UTF-8, a cut-off sequence or a byte-order mark fail the
    // form check as they stand.
    if (payload.size() != payloadLength)
        return std::nullopt;
    for (qsizetype at = 0; at < payloadLength; ++at) {
        const char c = payload[at];
        if (isHyphenPosition(at) ? c != '-' : !isHexDigit(c))
            return std::nullopt;
    }
    return QUuid::fromString(QLatin1StringView(payload));
}
