#include "PendingDrag.h"

#include "spectrum/TrashDrag.h"

#include <utility>

PendingDrag PendingDrag::of(TrashCandidate item)
{
    return {QUuid::createUuid(), std::move(item)};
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
