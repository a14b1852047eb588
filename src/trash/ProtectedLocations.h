#pragma once

#include <QString>
#include <QStringList>

// What the protection rules need to know about this system and this user.
// Locations are plain absolute paths.
struct ProtectedPlaces {
    QStringList homes;       // the user's home folder, as given and with links resolved
    QStringList userFolders; // the user's desktop, documents, downloads … folders (names may be localised)
    QStringList homeTrashes; // the user's home Trash, as given and with links resolved
    QStringList mountPoints; // the top folder of every mounted volume
    QString executable;      // the running program's executable, links resolved

    // Reads them afresh: volumes come and go, and the user's folders may move.
    static ProtectedPlaces current();
    // As read at most a second ago: reading them takes a while, and the
    // questions asked while a view is drawn need not each read them again.
    // The move itself checks against current().
    static ProtectedPlaces recent();
};

// Whether a location may never go to the Trash, judged against `places`.
// isProtectedLocation(location) judges against ProtectedPlaces::current().
bool isProtectedLocation(const QString &location, const ProtectedPlaces &places);
