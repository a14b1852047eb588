#pragma once

#include "trash/TrashCandidate.h"

#include <QByteArray>
#include <QUuid>

#include <vector>

// A drag that may still be dropped on the trash well: the token its payload
// names, and the items it would move (the marked ones, or the one dragged). The payload names nothing but the
// token, so the bytes of an earlier drag, or from anywhere else, match none.
struct PendingDrag {
    QUuid token;
    std::vector<TrashCandidate> items;

    // A drag of the items starting now, under a fresh token.
    static PendingDrag of(std::vector<TrashCandidate> items);
    // The bytes the drag carries to the well.
    QByteArray payload() const;
    // Whether bytes dropped on the well are this drag's payload.
    bool isDroppedBy(const QByteArray &payload) const;

    friend bool operator==(const PendingDrag &, const PendingDrag &) = default;
};
