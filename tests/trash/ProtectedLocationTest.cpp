/*
 * Pins down which paths isProtectedLocation() keeps from being moved to the Trash. Most tests pass
 * tables of path and expected answer through expectCases() along with a made-up ProtectedPlaces,
 * so the answers do not depend on the machine. The last test uses the one-argument form, which
 * goes by the real home, mount table, running program and XDG variables. That test therefore
 * changes the environment of the process before it asks, and writes a small folder settings file
 * in the home.
 */
#include "trash/FreedesktopTrash.h"
#include "platform/MountTable.h"
#include "platform/RunningExecutable.h"
#include "trash/ProtectedLocations.h"
#include "trash/TrashCandidate.h"

#include "support/TemporaryTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A system whose user lives outside /home, with localised folder names, a
// few mounted volumes and the program installed under /srv.
ProtectedPlaces samplePlaces()
{
    // The places sit mostly under /srv because no fixed rule covers it. A path such as /srv/pool
    // is protected through its entry here, while its neighbour /srv/other stays free.
    return ProtectedPlaces{
        .homes = {QStringLiteral("/srv/people/ann")},
        .userFolders = {QStringLiteral("/srv/people/ann/桌面"), QStringLiteral("/srv/people/ann/Téléchargements")},
        .homeTrashes = {QStringLiteral("/srv/people/ann/.local/share/Trash")},
        .mountPoints = {QStringLiteral("/"), QStringLiteral("/media/ann/USB"), QStringLiteral("/run/media/ann/Stick"),
                        QStringLiteral("/mnt/data"), QStringLiteral("/srv/pool")},
        .executable = QStringLiteral("/srv/apps/Orvella/bin/orvella"),
    };
}

struct LocationCase {
    const char *location;
    bool isProtected;
};

// Uses EXPECT, so one wrong answer does not hide the cases after it, and prints the path because
// the two compared booleans alone would not tell which case failed.
void expectCases(std::initializer_list<LocationCase> cases, const ProtectedPlaces &places = samplePlaces())
{
    // The literals are read as UTF-8, as some cases name folders such as 桌面 that must match the
    // QStringLiteral entries of samplePlaces().
    for (const LocationCase &sample : cases)
        EXPECT_EQ(isProtectedLocation(QString::fromUtf8(sample.location), places), sample.isProtected)
            << sample.location;
}

} // namespace

TEST(ProtectedLocation, SharedRules)
{
    // The cases go in pairs around a boundary. /Users/ann/Documents is protected and the report
    // inside it is not, and /Volumes/Backup is protected while the old folder on it is free. A
    // rule that matched by mere prefix would fail the second half of such a pair.
    expectCases({
        {"/", true},
        {"/Users", true},
        {"/Users/ann", true},
        {"/Users/ann/Documents", true},
        {"/Users/ann/Library", true},
        {"/Users/ann/Documents/report.pdf", false},
        {"/Users/ann/Projects", false},
        {"/Volumes", true},
        {"/Volumes/Backup", true},
        {"/Volumes/Backup/old", false},
        {"/Applications", true},
        {"/Applications/Other.app", false},
        {"/private/tmp/x", true},
        // The data volume's mount prefix is folded away first.
        {"/System/Volumes/Data/Users/ann/Downloads", true},
        {"/System/Volumes/Data/Users/ann/Downloads/film.mkv", false},
        // Case does not matter.
        {"/USERS/ann/DESKTOP", true},
        {"/srv/pool/x/.Trashes/y", true},
        {"/srv/pool/.Spotlight-V100/a/b", true},
        {"/srv/pool/.Trash", true},
        {"/srv/pool/.fseventsd", true},
        {"/srv/pool/.Trashcan", false},
    });
    // These top folders are protected with everything inside them, unlike /Applications above,
    // whose contents are free. They are spelled in lower case, so "system" also shows that the
    // match with /System ignores case.
    for (const char *top : {"system", "library", "private", "usr", "bin", "sbin", "dev", "etc", "var", "tmp", "cores",
                            "opt", "network"}) {
        // For "usr" this gives /usr/deep/inside, a path two levels down that need not exist.
        const QString location = u'/' + QString::fromLatin1(top) + QStringLiteral("/deep/inside");
        EXPECT_TRUE(isProtectedLocation(location, samplePlaces())) << top;
    }
}

TEST(ProtectedLocation, LinuxSystemFolders)
{
    // "run" belongs to this list even though the cases below find free paths under /run/media.
    // That exception must stay narrower than the rule for the rest of /run.
    for (const char *top : {"boot", "proc", "sys", "run", "lib", "lib32", "lib64", "libx32", "snap"}) {
        const QString location = u'/' + QString::fromLatin1(top) + QStringLiteral("/deep/inside");
        EXPECT_TRUE(isProtectedLocation(location, samplePlaces())) << top;
    }
    // The exception hangs on the mount table. /run/media/ann/Stick is a mount point in
    // samplePlaces(), so photos on it is free, while NotMounted is no mount point and photos under
    // it stays protected.
    expectCases({
        // Removable drives mounted under /run/media belong to their owners.
        {"/run/media/ann/Stick/photos", false},
        {"/run/media/ann/Stick/photos/2023", false},
        {"/run/media/ann/Stick", true},
        {"/run/media/ann", true},
        {"/run/media/ann/NotMounted/photos", true},
        {"/run/user/0/file", true},
        {"/home", true},
        {"/media", true},
        {"/mnt", true},
        {"/root", true},
    });
}

TEST(ProtectedLocation, HomesAndTheirStandardFolders)
{
    // The home in samplePlaces() is /srv/people/ann, so the answers for /home/ann and /root come
    // from fixed rules that hold whoever the user is. In a home the standard folders are protected
    // but not what they hold, and a folder of another name, such as Projects, is free.
    expectCases({
        {"/home/ann", true},
        {"/home/ann/Documents", true},
        {"/home/ann/Videos", true},
        {"/home/ann/Templates", true},
        {"/home/ann/Public", true},
        {"/home/ann/Documents/report.pdf", false},
        {"/home/ann/Projects", false},
        {"/root/Downloads", true},
        {"/root/Videos", true},
        {"/root/Downloads/setup.iso", false},
        {"/root/scratch", false},
        // The user's own home and localised folders, wherever they are.
        {"/srv/people/ann", true},
        {"/srv/people/ann/桌面", true},
        {"/srv/people/ann/Téléchargements", true},
        {"/srv/people/ann/桌面/note.txt", false},
        {"/srv/people/ann/Projects", false},
        // A folder holding the home would take it along.
        {"/srv/people", true},
        {"/srv/other", false},
    });
}

TEST(ProtectedLocation, TrashesVolumesAndTheProgram)
{
    // A volume's Trash needs digits, and nothing else, after the dash: .Trash-1000 and .trash-0
    // match, .Trash- and .Trash-12a do not. The program's file protects each folder above it up to
    // /srv, compared by whole components, so /srv/apps/Orvellax is free although it begins with
    // the same letters as a protected folder.
    expectCases({
        {"/srv/people/ann/.local/share/Trash", true},
        {"/srv/people/ann/.local/share/Trash/files/old.txt", true},
        {"/srv/people/ann/.local/share", false},
        {"/srv/people/ann/.local/share/Trashcan", false},
        {"/srv/pool/.Trash-1000", true},
        {"/srv/pool/.Trash-1000/files/x", true},
        {"/srv/pool/deep/.trash-0", true},
        {"/srv/pool/.Trash-", false},
        {"/srv/pool/.Trash-12a", false},
        {"/media/ann/USB", true},
        {"/media/ann/USB/backup", false},
        {"/mnt/data", true},
        {"/mnt/data/x", false},
        {"/mnt/other", false},
        {"/srv/pool", true},
        {"/srv/pool/x", false},
        // Empty components are dropped before comparing.
        {"//srv///pool/", true},
        {"//srv///pool/x/", false},
        {"/srv/apps/Orvella/bin/orvella", true},
        {"/srv/apps/Orvella/bin", true},
        {"/srv/apps", true},
        {"/srv", true},
        {"/srv/apps/Orvella/share", false},
        {"/srv/apps/Orvellax", false},
    });
    ProtectedPlaces withoutProgram = samplePlaces();
    // The same /srv/apps is protected in the table above, so the difference comes from the
    // executable alone. An empty executable must add no protection.
    withoutProgram.executable.clear();
    expectCases({{"/srv/apps", false}}, withoutProgram);
}

TEST(ProtectedLocation, LocationsThatAreNotPlainPathsAreProtected)
{
    // Dots are not resolved, they make a path protected as it stands. /srv/pool/./x shows it best:
    // it means /srv/pool/x, which is free in the test before.
    expectCases({
        {"", true},
        {"srv/pool/x", true},
        {"/srv/pool/x/..", true},
        {"/srv/people/ann/Projects/../../../etc", true},
        {"/srv/pool/./x", true},
    });
}

TEST(ProtectedLocation, ThisSystem)
{
    // A data home other than the default, so that the Trash checks below show the variable being
    // followed. The folder is not made here, as the answers must not need it to exist.
    const QString dataHome = QDir::homePath() + QStringLiteral("/orvella-data-home");
    ::setenv("XDG_DATA_HOME", QFile::encodeName(dataHome).constData(), 1);

    const QString executable = runningExecutablePath();
    // The walk below ends on reaching "/", which it would miss if it started from an empty path.
    ASSERT_FALSE(executable.isEmpty());
    EXPECT_TRUE(isProtectedLocation(executable));
    const QString root = QStringLiteral("/");
    // Climbs one parent at a time. The loop stops before "/", which is covered by the mount table
    // below.
    for (QString folder = QFileInfo(executable).path(); folder != root; folder = QFileInfo(folder).path())
        EXPECT_TRUE(isProtectedLocation(folder)) << folder.toStdString();

    EXPECT_TRUE(isProtectedLocation(QDir::homePath()));
    EXPECT_TRUE(isProtectedLocation(homeTrashLocation()));
    EXPECT_TRUE(isProtectedLocation(dataHome + QStringLiteral("/Trash/info/x.trashinfo")));
    for (const MountEntry &mount : readMountTable())
        EXPECT_TRUE(isProtectedLocation(mount.mountPointPath())) << mount.mountPoint.toStdString();

    // The user's folders as the desktop names them, here in German.
    const TemporaryTree configHome(QFile::encodeName(QDir::homePath()).toStdString());
    // Makes the settings file empty. Its text is written through QFile next, since the helper
    // takes a size and not contents.
    configHome.file("user-dirs.dirs", 0);
    QFile settings(QString::fromStdString(configHome.path("user-dirs.dirs")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // $HOME is written as plain text here. The expectations below need it expanded to the home
    // folder when the file is read.
    settings.write("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads-Ordner\"\n");
    // Closing flushes the buffered text to the disk, which has to happen before the checks read
    // the file.
    settings.close();
    ::setenv("XDG_CONFIG_HOME", configHome.root().c_str(), 1);
    EXPECT_TRUE(isProtectedLocation(QDir::homePath() + QStringLiteral("/Schreibtisch")));
    EXPECT_TRUE(isProtectedLocation(QDir::homePath() + QStringLiteral("/Downloads-Ordner")));
    // Folders named by the settings file follow the same rule as the fixed ones: the folder is
    // protected, a file in it is not.
    EXPECT_FALSE(isProtectedLocation(QDir::homePath() + QStringLiteral("/Schreibtisch/note.txt")));
    ::unsetenv("XDG_CONFIG_HOME");
}
