#pragma once

#include "trash/TrashCandidate.h"

#include <QByteArray>
#include <QUuid>

// A drag that may still be dropped on the trash well: the token its payload
// names, and the item it would move. The payload names nothing but the
// token, so the bytes of an earlier drag, or from anywhere else, match none.
struct PendingDrag {
    QUuid token;
    TrashCandidate item;

    // A drag of the item starting now, under a fresh token.
    static PendingDrag of(TrashCandidate item);
    // The bytes the drag carries to the well.
    QByteArray payload() const;
    // Whether bytes dropped on the well are this drag's payload.
    bool isDroppedBy(const QByteArray &payload) const;

    friend bool operator==(const PendingDrag &, const PendingDrag &) = default;
};
