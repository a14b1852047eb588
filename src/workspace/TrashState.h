#pragma once

#include "PendingDrag.h"
#include "RemovalPatch.h"

#include "trash/FreedesktopTrash.h"

#include <QString>

#include <optional>
#include <vector>

// The confirmation of the last completed move and what undoing it would put
// back. The undo is offered only along with the confirmation: both step
// aside while another move runs, and come back should that one fail.
struct MoveOffer {
    std::optional<QString> confirmation;
    // What undoing would put back, all items of the last move whose move the
    // platform told of; each leaves once undone or refused for good.
    std::vector<TrashedItem> undoable;

    friend bool operator==(const MoveOffer &, const MoveOffer &) = default;
};

// What the model keeps of moving items to the Trash and back.
struct TrashState {
    // Laid over the scan shown; emptied when a scan is published.
    RemovalPatch removals;
    // Dropped when the user starts a scan.
    std::optional<PendingDrag> drag;
    // Dropped when another place is scanned.
    MoveOffer offer;
    // The items whose changed state in the Trash the notice asks the user to accept.
    std::vector<TrashedItem> changedUndoAsked;
};
