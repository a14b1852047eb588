#include "ProtectedLocations.h"

#include "FreedesktopTrash.h"
#include "TrashCandidate.h"

#include "platform/MountTable.h"
#include "platform/RunningExecutable.h"
#include "platform/UserHome.h"
#include "scan/walk/VolumeQueries.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <span>

using namespace Qt::StringLiterals;

namespace {

// A location as the rules see it: the components of its normalised path,
// empty ones dropped, compared without regard to case.
struct Location {
    QStringList exact;  // as spelled
    QStringList pieces; // lower-cased
    QString folded;     // "/" + the pieces joined by "/"

    qsizetype count() const { return pieces.size(); }
    bool pieceIs(qsizetype index, QLatin1StringView name) const { return index < count() && pieces[index] == name; }
    bool pieceIsOneOf(qsizetype index, std::span<const QLatin1StringView> names) const
    {
        return index < count() && std::find(names.begin(), names.end(), pieces[index]) != names.end();
    }
};

// Nothing for a location that is not an absolute path or that names "." or
// "..": it could reach a place other than the one it spells, so no rule can
// vouch for it.
std::optional<Location> parsed(const QString &location)
{
    const QString path = normalizedPath(location);
    if (!path.startsWith(u'/'))
        return std::nullopt;
    Location at;
    at.exact = path.split(u'/', Qt::SkipEmptyParts);
    for (const QString &piece : std::as_const(at.exact)) {
        if (piece == "."_L1 || piece == ".."_L1)
            return std::nullopt;
        at.pieces.append(piece.toLower());
    }
    at.folded = u'/' + at.pieces.join(u'/');
    return at;
}

QStringList folded(const QStringList &places)
{
    QStringList result;
    for (const QString &place : places) {
        if (const auto at = parsed(place))
            result.append(at->folded);
    }
    return result;
}

// The places, folded the way locations are.
struct Places {
    QStringList homes;
    QStringList userFolders;
    QStringList homeTrashes;
    QStringList mountPoints;
    QStringList exactMountPoints;
    QString executable;

    explicit Places(const ProtectedPlaces &places)
        : homes(folded(places.homes))
        , userFolders(folded(places.userFolders))
        , homeTrashes(folded(places.homeTrashes))
        , mountPoints(folded(places.mountPoints))
        , exactMountPoints(places.mountPoints)
        , executable(folded({places.executable}).value(0))
    {
    }
};

bool isSameOrInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

// Folders at the top of the file system that belong to the system; everything below them too.
constexpr QLatin1StringView systemTops[] = {
    "system"_L1, "library"_L1, "private"_L1, "usr"_L1,   "bin"_L1, "sbin"_L1,    "dev"_L1,
    "etc"_L1,    "var"_L1,     "tmp"_L1,     "cores"_L1, "opt"_L1, "network"_L1,
};
constexpr QLatin1StringView linuxSystemTops[] = {
    "boot"_L1, "proc"_L1, "sys"_L1, "run"_L1, "lib"_L1, "lib32"_L1, "lib64"_L1, "libx32"_L1, "snap"_L1,
};
// Top folders that hold every user's home or every volume; only the folder itself.
constexpr QLatin1StringView gatheringTops[] = {"users"_L1, "volumes"_L1, "applications"_L1};
constexpr QLatin1StringView linuxGatheringTops[] = {"home"_L1, "media"_L1, "mnt"_L1, "root"_L1};
// Folders the system keeps for itself, at any depth.
constexpr QLatin1StringView systemFolderNames[] = {
    ".trash"_L1,       ".trashes"_L1,       ".spotlight-v100"_L1, ".fseventsd"_L1, ".documentrevisions-v100"_L1,
    ".timemachine"_L1, ".mobilebackups"_L1,
};
// The standard folders of a home folder.
constexpr QLatin1StringView homeStandardFolders[] = {
    "desktop"_L1, "documents"_L1, "downloads"_L1, "library"_L1,      "movies"_L1,
    "music"_L1,   "pictures"_L1,  "public"_L1,    "applications"_L1,
};
constexpr QLatin1StringView linuxHomeStandardFolders[] = {
    "desktop"_L1,  "documents"_L1, "downloads"_L1,    "library"_L1,   "movies"_L1, "music"_L1,
    "pictures"_L1, "public"_L1,    "applications"_L1, "templates"_L1, "videos"_L1,
};

// A per-user Trash of a volume: ".trash-" followed by the user's number.
bool isVolumeTrashName(const QString &piece)
{
    constexpr QLatin1StringView prefix = ".trash-"_L1;
    return piece.size() > prefix.size() && piece.startsWith(prefix)
        && std::all_of(piece.begin() + prefix.size(), piece.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Removable drives are mounted at /run/media/USER/VOLUME: what lies below
// such a volume's top belongs to the drive, not to the system.
bool isOnRemovableDrive(const Location &at, const Places &places)
{
    if (!at.pieceIs(0, "run"_L1) || !at.pieceIs(1, "media"_L1) || at.count() < 5)
        return false;
    const QString volumeTop = u'/' + at.exact.mid(0, 4).join(u'/');
    return places.exactMountPoints.contains(volumeTop);
}

using Rule = bool (*)(const Location &at, const Places &places);

// Every rule that protects a location; any one of them is enough.
constexpr Rule protectionRules[] = {
    // The root folder.
    [](const Location &at, const Places &) { return at.count() == 0; },
    // System folders and everything in them.
    [](const Location &at, const Places &) { return at.pieceIsOneOf(0, systemTops); },
    // The folders that gather every user's home, every volume, every application.
    [](const Location &at, const Places &) { return at.count() == 1 && at.pieceIsOneOf(0, gatheringTops); },
    // System and Trash folders at any depth, and everything in them.
    [](const Location &at, const Places &) {
        return std::any_of(at.pieces.begin(), at.pieces.end(), [](const QString &piece) {
            return std::find(std::begin(systemFolderNames), std::end(systemFolderNames), piece)
                != std::end(systemFolderNames);
        });
    },
    // The top folder of a volume mounted under /Volumes.
    [](const Location &at, const Places &) { return at.pieceIs(0, "volumes"_L1) && at.count() == 2; },
    // A home folder under /Users, and its standard folders.
    [](const Location &at, const Places &) {
        return at.pieceIs(0, "users"_L1)
            && (at.count() <= 2 || (at.count() == 3 && at.pieceIsOneOf(2, homeStandardFolders)));
    },
    // The running application, everything in it and every folder containing it.
    [](const Location &at, const Places &places) {
        return !places.executable.isEmpty()
            && (isSameOrInside(at.folded, places.executable) || isSameOrInside(places.executable, at.folded));
    },

    // The same intent on Linux.
    // System folders and everything in them, except what lies on a removable drive.
    [](const Location &at, const Places &places) {
        return at.pieceIsOneOf(0, linuxSystemTops) && !isOnRemovableDrive(at, places);
    },
    // The folders that gather homes and mounted volumes, and root's home.
    [](const Location &at, const Places &) { return at.count() == 1 && at.pieceIsOneOf(0, linuxGatheringTops); },
    // A home folder under /home, and its standard folders.
    [](const Location &at, const Places &) {
        return at.pieceIs(0, "home"_L1)
            && (at.count() <= 2 || (at.count() == 3 && at.pieceIsOneOf(2, linuxHomeStandardFolders)));
    },
    // The standard folders of root's home (what lies deeper is root's own).
    [](const Location &at, const Places &) {
        return at.pieceIs(0, "root"_L1) && at.count() == 2 && at.pieceIsOneOf(1, linuxHomeStandardFolders);
    },
    // A volume's per-user Trash at any depth, and everything in it.
    [](const Location &at, const Places &) {
        return std::any_of(at.pieces.begin(), at.pieces.end(), isVolumeTrashName);
    },
    // The user's home folder and standard folders, wherever they are, and
    // every folder containing one of them: moving that would take them along.
    [](const Location &at, const Places &places) {
        const auto isOrContains = [&at](const QString &place) { return isSameOrInside(place, at.folded); };
        return std::any_of(places.homes.begin(), places.homes.end(), isOrContains)
            || std::any_of(places.userFolders.begin(), places.userFolders.end(), isOrContains);
    },
    // The user's home Trash and everything in it.
    [](const Location &at, const Places &places) {
        return std::any_of(places.homeTrashes.begin(), places.homeTrashes.end(),
                           [&](const QString &trash) { return isSameOrInside(at.folded, trash); });
    },
    // The top folder of every mounted volume.
    [](const Location &at, const Places &places) { return places.mountPoints.contains(at.folded); },
};

void appendWithResolved(QStringList &list, const QString &path)
{
    if (path.isEmpty())
        return;
    list.append(QDir::cleanPath(path));
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (!resolved.isEmpty() && !list.contains(resolved))
        list.append(resolved);
}

} // namespace

ProtectedPlaces ProtectedPlaces::current()
{
    ProtectedPlaces places;
    appendWithResolved(places.homes, userHomeFolder());
    for (const auto folder :
         {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation,
          QStandardPaths::MusicLocation, QStandardPaths::PicturesLocation, QStandardPaths::MoviesLocation,
          QStandardPaths::TemplatesLocation, QStandardPaths::PublicShareLocation})
        appendWithResolved(places.userFolders, QStandardPaths::writableLocation(folder));
    appendWithResolved(places.homeTrashes, homeTrashLocation());
    for (const MountEntry &mount : readMountTable())
        places.mountPoints.append(mount.mountPointPath());
    places.executable = runningExecutablePath();
    return places;
}

bool isProtectedLocation(const QString &location, const ProtectedPlaces &places)
{
    const std::optional<Location> at = parsed(location);
    if (!at)
        return true;
    const Places folded(places);
    return std::any_of(std::begin(protectionRules), std::end(protectionRules),
                       [&](Rule applies) { return applies(*at, folded); });
}

bool isProtectedLocation(const QString &location)
{
    return isProtectedLocation(location, ProtectedPlaces::current());
}

ProtectedPlaces ProtectedPlaces::recent()
{
    static std::mutex mutex;
    static std::optional<ProtectedPlaces> cached;
    static std::chrono::steady_clock::time_point readAt;
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(mutex);
    if (!cached || now - readAt > std::chrono::seconds(1)) {
        cached = current();
        readAt = now;
    }
    return *cached;
}
