#pragma once

#include "FreedesktopTrash.h"
#include "scan/table/DiskScan.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

// Why an item may not go to the Trash.
enum class TrashError {
    protectedLocation, // "此位置受保护，不能移到回收站。"
    changed,           // "项目已被移动或修改。请重新扫描后再移动。"
    incomplete,        // "此文件夹扫描不完整。可以单独检查能读取的项目。"
    gone,              // "项目已不在原来的位置。" (deleted, moved or renamed since the scan)
};

// The text shown to the user for a refusal.
QString localizedDescription(TrashError error);

// An item offered for the Trash: an ordinary file or folder of a scan that
// was read completely and lies in no protected place.
struct TrashCandidate {
    QString url; // entryURL of the entry
    QString name;
    std::int64_t bytes = 0;
    EntryKind kind = EntryKind::file; // directory or file
    FileIdentity identity;

    friend bool operator==(const TrashCandidate &, const TrashCandidate &) = default;
};

// Why moveToTrash did not move an item, as the model and the user see it: a
// refusal of the checks (TrashError), or the Trash folders failing to take it
// in (TrashFolderFailure, of which only the text is kept).
struct MoveToTrashFailure {
    std::optional<TrashError> refusal; // absent when the move itself failed
    QString message;                   // what the user is shown: the refusal's description, or why the move failed

    friend bool operator==(const MoveToTrashFailure &, const MoveToTrashFailure &) = default;
};

// Every function here keeps no state and may run on any thread.

// The entry as a candidate for the Trash, or why it may not go there. The id
// must be in the scan.
std::variant<TrashCandidate, TrashError> trashCandidate(const DiskScan &scan, EntryId id);
// Whether a location (an absolute path) may never go to the Trash: the
// system, a volume's top, a home folder or its standard folders, a Trash, the
// running program. A location that is not a plain absolute path is protected.
bool isProtectedLocation(const QString &location);
// Checks again, on disk, that the candidate is still the scanned item (same
// place, same identity) and allowed. Touches nothing.
std::optional<TrashError> validateForTrash(const TrashCandidate &candidate);
// What a move to the Trash did, when the platform tells (where the item now
// lies in the Trash and how to put it back), or why it did not happen.
using TrashMoveOutcome = std::variant<std::optional<TrashedItem>, MoveToTrashFailure>;

// Validates, then moves the item into the user's Trash, holding the checked
// parent folder open from the check to the move. A refusal touches nothing; a
// failed move leaves the item where it was.
TrashMoveOutcome moveToTrash(const TrashCandidate &candidate);
