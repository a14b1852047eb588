#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QUuid>

#include <optional>

// What a drag of a ray or a list row carries to the trash well. The bytes name
// only the drag the model holds, never the item itself, so a payload from
// anywhere else, or from an earlier drag, matches nothing.

// The private drag type, used by every drag source and by the trash well.
inline constexpr QLatin1StringView trashDragMimeType{"application/x-orvella.ray"};

// The token as 36 ASCII bytes: upper-case hexadecimal digits in groups of 8,
// 4, 4, 4 and 12, joined by hyphens; no braces, terminator or line end.
QByteArray trashDragPayload(const QUuid &token);

// The token a payload names: valid UTF-8 of exactly that form, with hexadecimal
// digits of either case. Nothing for anything else.
std::optional<QUuid> parseTrashDragPayload(const QByteArray &payload);
