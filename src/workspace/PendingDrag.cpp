/*
 * Ties a drop to its drag by a random token: the payload carries only the token, while the items
 * stay in the struct.
 */
#include "PendingDrag.h"

#include "spectrum/TrashDrag.h"

#include <utility>

PendingDrag PendingDrag::of(std::vector<TrashCandidate> items)
{
    return {QUuid::createUuid(), std::move(items)};
}

QByteArray PendingDrag::payload() const
{
    return trashDragPayload(token);
}

bool PendingDrag::isDroppedBy(const QByteArray &payload) const
{
    const std::optional<QUuid> dropped = parseTrashDragPayload(payload);
    return dropped && *dropped == token;
}
