/*
 * Judges a scan entry from the scan's own record and a list of protected places; validateForTrash
 * and moveToTrash repeat the checks on disk.
 */
#include "TrashCandidate.h"

#include "ProtectedLocations.h"

std::variant<TrashCandidate, TrashError> trashCandidate(const DiskScan &scan, EntryId id)
{
    // Also rejects an id that is not in the scan, as a programming error.
    const QString location = scan.entryURL(id);
    const DiskEntry entry = scan.entry(id);
    if (id == 0)
        return TrashError::protectedLocation;
    if (entry.kind() != EntryKind::directory && entry.kind() != EntryKind::file)
        return TrashError::protectedLocation;
    const std::optional<FileIdentity> identity = entry.identity();
    if (!identity)
        return TrashError::protectedLocation;
    // These places may be a second old; pinnedItem asks again with current ones before a move.
    if (isProtectedLocation(location, ProtectedPlaces::recent()))
        return TrashError::protectedLocation;
    if (entry.skipped() != 0)
        return TrashError::incomplete;
    return TrashCandidate{location, entry.nameString(), entry.bytes(), entry.kind(), *identity};
}
