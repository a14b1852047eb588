/*
 * Checks the text side of the Trash without moving a file: the name an item gets there, the record
 * written for it, and the folder the home Trash is in. trashedName() and trashInfoText() work on
 * their arguments alone. homeTrashLocation() reads HOME and XDG_DATA_HOME at each call, so its
 * tests set these variables and ask again. ScopedVariable puts them back in the test that changes
 * HOME.
 */
#include "trash/FreedesktopTrash.h"
#include "trash/TrashInfo.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

// Gives an environment variable a value, or unsets it, for as long as it
// lives; then gives it back what it had.
class ScopedVariable
{
public:
    // The old value is copied into a string before the first set(), because the text getenv()
    // points to may change or vanish once the variable is set.
    ScopedVariable(const char *name, const std::optional<std::string> &value)
        : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = old;
        set(value);
    }
    ~ScopedVariable() { set(m_old); }
    // Not copyable, as a copy would put the old value back when it ends, while the first object
    // still relies on the new one.
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

    // Const because it changes the environment and not the object, so a guard declared const can
    // still be given a new value for each case.
    void set(const std::optional<std::string> &value) const
    {
        if (value)
            ::setenv(m_name, value->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Keeps the pointer and not the text, so the name has to outlive the object, as a string
    // literal does.
    const char *m_name;
    // Empty when the variable was not set, which makes the destructor unset it again.
    std::optional<std::string> m_old;
};

} // namespace

TEST(TrashedName, NumbersClashesAndKeepsTheExtension)
{
    struct Case {
        const char *name;
        bool isFolder;
        int attempt;
        const char *expected;
    };
    // The first attempt keeps the name. Later ones put their number before a file's last
    // extension, so archive.tar.gz becomes archive.tar.3.gz. A dot at the start or the end begins
    // no extension, and folders have none, so there the number goes last.
    const Case cases[] = {
        {"report.pdf", false, 1, "report.pdf"},
        {"report.pdf", false, 2, "report.2.pdf"},
        {"archive.tar.gz", false, 3, "archive.tar.3.gz"},
        {".bashrc", false, 2, ".bashrc.2"},
        {"ends-with-dot.", false, 2, "ends-with-dot..2"},
        {"Photos", true, 1, "Photos"},
        {"Photos", true, 12, "Photos.12"},
        {"my.photos", true, 2, "my.photos.2"},
    };
    for (const Case &sample : cases)
        EXPECT_EQ(trashedName(sample.name, sample.isFolder, sample.attempt), QByteArray(sample.expected))
            << sample.name << " #" << sample.attempt;
}

TEST(TrashedName, LongNamesLeaveRoomForTheRecord)
{
    // Its record adds ".trashinfo"; both must fit in 255 bytes.
    const QByteArray longName = QByteArray(250, 'a') + ".txt";
    // ".trashinfo" takes 10 of the 255 bytes and leaves 245: 241 letters and the 4 bytes of
    // ".txt".
    EXPECT_EQ(trashedName(longName, false, 1), QByteArray(241, 'a') + ".txt");
    // ".12.txt" takes 7 bytes, so 238 letters remain of the 245.
    EXPECT_EQ(trashedName(longName, false, 12), QByteArray(238, 'a') + ".12.txt");

    // A cut never splits a character.
    QByteArray wide;
    // Each character takes 3 bytes, 252 in all. A plain cut at 245 bytes would fall inside the
    // 82nd character, so the first attempt has to stop after 81 characters, or 243 bytes.
    for (int i = 0; i < 84; ++i)
        wide += "文";
    // The numbers ".2" and ".100" leave 243 and 241 bytes, so the cut falls at different points
    // within a character.
    for (int attempt : {1, 2, 100}) {
        const QByteArray shortened = trashedName(wide, true, attempt);
        EXPECT_LE(shortened.size(), longestTrashedName);
        // A character cut in half would decode to a replacement character and come back as other
        // bytes than it went in.
        EXPECT_EQ(QString::fromUtf8(shortened).toUtf8(), shortened);
        EXPECT_FALSE(QString::fromUtf8(shortened).contains(QChar::ReplacementCharacter));
    }

    // An extension too long to keep is cut with the rest.
    const QByteArray longExtension = "a." + QByteArray(250, 'b');
    // The extension alone is 251 bytes, so the number cannot go in front of it. The whole name is
    // cut to make room for ".2" at the very end.
    EXPECT_EQ(trashedName(longExtension, false, 2), longExtension.left(longestTrashedName - 2) + ".2");
}

TEST(TrashInfo, RecordsThePathPercentEncoded)
{
    std::tm when = {};
    // std::tm counts years from 1900 and months from 0, so the month 2 below is March and gives
    // 2024-03 in the record.
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 7;
    when.tm_min = 8;
    when.tm_sec = 9;
    // Each byte of the UTF-8 text is encoded by itself, so 报 becomes %E6%8A%A5. Slashes stay as
    // they are, and the percent sign becomes %25 so that decoding gives it back.
    EXPECT_EQ(trashInfoText("/root/My Files/报告 100%.pdf", when),
              QByteArray("[Trash Info]\n"
                         "Path=/root/My%20Files/%E6%8A%A5%E5%91%8A%20100%25.pdf\n"
                         "DeletionDate=2024-03-05T07:08:09\n"));
    // A line break in a name cannot start a line of its own in the record.
    EXPECT_EQ(trashInfoText("notes\nDeletionDate=x", when),
              QByteArray("[Trash Info]\nPath=notes%0ADeletionDate%3Dx\nDeletionDate=2024-03-05T07:08:09\n"));
}

TEST(HomeTrash, FollowsTheDataHome)
{
    // The default place is worked out from the home as Qt gives it. This test changes
    // XDG_DATA_HOME and leaves HOME alone.
    const QString home = QDir::homePath();
    ::setenv("XDG_DATA_HOME", "/srv/data/ann", 1);
    EXPECT_EQ(homeTrashLocation(), QStringLiteral("/srv/data/ann/Trash"));
    ::setenv("XDG_DATA_HOME", "/srv/data/ann/", 1);
    EXPECT_EQ(homeTrashLocation(), QStringLiteral("/srv/data/ann/Trash"));
    // A relative value is not valid and is ignored.
    ::setenv("XDG_DATA_HOME", "data", 1);
    EXPECT_EQ(homeTrashLocation(), home + QStringLiteral("/.local/share/Trash"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(homeTrashLocation(), home + QStringLiteral("/.local/share/Trash"));
}

TEST(HomeTrash, TakesTheHomeFromTheUserDatabaseWhenHomeIsNotAbsolute)
{
    // Looked up by the effective user. The entry lives in storage that a later lookup may
    // overwrite, so its folder is copied into a QString right away.
    const struct passwd *user = ::getpwuid(::geteuid());
    if (!user || !user->pw_dir || user->pw_dir[0] != '/')
        GTEST_SKIP() << "the user database gives this user no absolute home folder";
    // cleanPath() drops a slash at the end of the entry, which would otherwise leave two slashes
    // in the expected path.
    const QString databaseTrash = QDir::cleanPath(QFile::decodeName(user->pw_dir))
                                + QStringLiteral("/.local/share/Trash");
    struct Case {
        std::optional<std::string> home;
        std::optional<std::string> dataHome;
        QString expected;
    };
    // An absolute HOME comes before the user database, and an absolute XDG_DATA_HOME decides
    // whatever HOME says. A value that is relative, empty or unset counts as not given, so the
    // next source is used. "ann" with "data" has two such values and ends at the database.
    const Case cases[] = {
        {"/srv/ann", std::nullopt, QStringLiteral("/srv/ann/.local/share/Trash")},
        {"ann", std::nullopt, databaseTrash},
        {".", std::nullopt, databaseTrash},
        {"", std::nullopt, databaseTrash},
        {std::nullopt, std::nullopt, databaseTrash},
        {"ann", "", databaseTrash},
        {"ann", "data", databaseTrash},
        {"ann", "/srv/data/ann", QStringLiteral("/srv/data/ann/Trash")},
    };
    // Declared outside the loop, so that both variables return to their old values once, when the
    // test ends, also if a case fails.
    const ScopedVariable home("HOME", std::nullopt);
    const ScopedVariable dataHome("XDG_DATA_HOME", std::nullopt);
    for (const Case &sample : cases) {
        // Shows both values with a failure, as several cases expect the same path and could not be
        // told apart by it.
        SCOPED_TRACE("HOME " + sample.home.value_or("unset") + ", XDG_DATA_HOME " + sample.dataHome.value_or("unset"));
        home.set(sample.home);
        dataHome.set(sample.dataHome);
        EXPECT_EQ(homeTrashLocation().toStdString(), sample.expected.toStdString());
    }
}
