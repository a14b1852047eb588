#include "app/LaunchArgument.h"

#include "support/ChildProcess.h"
#include "support/TemporaryTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct ArgumentCase {
    QString argument;
    std::optional<QString> folder;
};

} // namespace

// What file managers and people type, and the folder each names, if any.
TEST(LaunchArgument, NamesTheLocalPathOfAPathOrAFileUrl)
{
    const ArgumentCase cases[] = {
        {u"/home/ana/Photos"_s, u"/home/ana/Photos"_s},
        {u"Photos"_s, u"Photos"_s},
        {u"./a:b"_s, u"./a:b"_s},
        {u"a:b"_s, u"a:b"_s},
        {u"./x://y"_s, u"./x://y"_s},
        {u"file:///home/ana/Photos"_s, u"/home/ana/Photos"_s},
        {u"file:///home/ana/My%20Photos/%E7%85%A7%E7%89%87"_s, u"/home/ana/My Photos/照片"_s},
        {u"file:///tmp/100%25"_s, u"/tmp/100%"_s},
        {u"FILE:///srv"_s, u"/srv"_s},
        {u"file://localhost/srv/data"_s, u"/srv/data"_s},
        {u"file://otherhost/srv/data"_s, std::nullopt},
        {u"sftp://server/home"_s, std::nullopt},
        {u"trash:///"_s, std::nullopt},
        {u"file:///srv?x=1"_s, std::nullopt},
        {u"file://"_s, std::nullopt},
    };
    for (const ArgumentCase &each : cases)
        EXPECT_EQ(launchPathFromArgument(each.argument), each.folder) << each.argument.toStdString();
}

// A launch opens a folder, or a scan file told by its first bytes whatever
// its name; anything else is refused before any window opens.
TEST(LaunchArgument, TellsAFolderFromAScanFileByWhatItIs)
{
    TemporaryTree tree;
    tree.folder("photos");
    tree.file("photos/beach.jpg", 100);
    std::ofstream(tree.path("disk usage.data")) << R"( [ 1 , 2, {}, [{"name":"/x"}]])";
    std::ofstream(tree.path("usage.json")) << "{\"not\": \"a scan\"}";
    tree.file("empty.json", 0);
    tree.symlink("disk usage.data", "link to scan");
    tree.symlink("photos", "link to photos");
    tree.fifo("pipe");

    const std::pair<const char *, LaunchPathKind> cases[] = {
        {"photos", LaunchPathKind::folder},
        {"link to photos", LaunchPathKind::folder},
        {"missing", LaunchPathKind::folder}, // the scan says it is not there
        {"disk usage.data", LaunchPathKind::scanFile},
        {"link to scan", LaunchPathKind::scanFile},
        {"usage.json", LaunchPathKind::neither},
        {"empty.json", LaunchPathKind::neither},
        {"photos/beach.jpg", LaunchPathKind::neither},
        {"pipe", LaunchPathKind::neither},
    };
    for (const auto &[name, kind] : cases) {
        EXPECT_EQ(launchPathKind(QFile::decodeName(tree.path(name).c_str())), kind) << name;
    }

    // A scan file its user cannot read is opened all the same, so that the
    // reading says why it fails.
    tree.setMode("", 0755);
    tree.setMode("disk usage.data", 0600);
    EXPECT_CHILD_PASSED(runInChild([&]() -> std::string {
        if (const std::string error = dropToNobody(); !error.empty())
            return "skip: cannot become an unprivileged user: " + error;
        if (::access(tree.path("disk usage.data").c_str(), R_OK) == 0)
            return "skip: the file is still readable to this user";
        const LaunchPathKind kind = launchPathKind(QFile::decodeName(tree.path("disk usage.data").c_str()));
        return kind == LaunchPathKind::scanFile ? "" : "an unreadable file was refused";
    }));
}
