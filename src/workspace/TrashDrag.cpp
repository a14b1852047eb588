#include "TrashDrag.h"

#include <QString>
#include <QStringDecoder>

namespace {

constexpr qsizetype payloadLength = 36;

bool isHyphenPosition(qsizetype at)
{
    return at == 8 || at == 13 || at == 18 || at == 23;
}

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

QByteArray trashDragPayload(const QUuid &token)
{
    return token.toByteArray(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseTrashDragPayload(const QByteArray &payload)
{
    // Decode first, as the receiver of any text would: bytes that are not
    // UTF-8, a cut-off sequence at the end included, are refused outright. A
    // byte-order mark is kept as a character, so it fails the form check below.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(payload);
    if (decoder.hasError() || text.size() != payloadLength)
        return std::nullopt;
    for (qsizetype at = 0; at < payloadLength; ++at) {
        const char16_t c = text[at].unicode();
        if (isHyphenPosition(at) ? c != u'-' : !isHexDigit(c))
            return std::nullopt;
    }
    return QUuid::fromString(text);
}
