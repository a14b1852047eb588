/*
 * Runs folderFromArgument over a table of arguments and compares each result with the local path
 * expected, or with no value where none is named.
 */
#include "app/FolderArgument.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ArgumentCase {
    QString argument;
    std::optional<QString> folder;
};

} // namespace

// What file managers and people type, and the folder each names, if any.
TEST(FolderArgument, NamesTheLocalFolderOfAPathOrAFileUrl)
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
        EXPECT_EQ(folderFromArgument(each.argument), each.folder) << each.argument.toStdString();
}
