/*
 * Checks the type lookup by file extension, both against fixed tables and against what
 * QMimeDatabase says on the same machine, and then the glob index on a small list the test writes
 * itself. A helper turns a declared type into the full set of standard types it conforms to, so
 * one conformance too many fails a table row just as one missing does.
 */
#include "platform/MimeGlobIndex.h"
#include "platform/TypeDatabase.h"

#include "support/TemporaryTree.h"

#include <QFile>
#include <QMimeDatabase>

#include <gtest/gtest.h>

#include <set>

namespace {

std::set<StandardType> conformances(const char *extension)
{
    std::set<StandardType> answers;
    const auto type = declaredTypeForExtension(extension);
    // An undeclared extension gives the same empty set as a declared type that conforms to
    // nothing, so an empty row in the table does not show that the type exists.
    if (!type)
        return answers;
    // Counts through the enumerators by value, which needs them numbered from 0 without gaps and
    // database kept last; one added after it would never be asked about.
    for (int standard = 0; standard <= static_cast<int>(StandardType::database); ++standard) {
        if (type->conformsTo(static_cast<StandardType>(standard)))
            answers.insert(static_cast<StandardType>(standard));
    }
    return answers;
}

} // namespace

TEST(TypeDatabase, UndeclaredExtensionsHaveNoType)
{
    EXPECT_FALSE(declaredTypeForExtension("qwzv"));
    EXPECT_FALSE(declaredTypeForExtension(""));
    EXPECT_TRUE(declaredTypeForExtension("png"));
}

TEST(TypeDatabase, AnswersTheConformanceQuestions)
{
    using enum StandardType;
    struct Case {
        const char *extension;
        std::set<StandardType> expected;
    };
    // Answers on Debian 12's shared-mime-info.
    const Case cases[] = {
        {"mp4", {movie, video}},
        {"m4r", {audio}}, // derives from video/mp4, still no movie
        {"png", {image}},
        {"otf", {font}}, // not the office template that shares the glob
        {"pfb", {font, text}},
        {"wav", {audio}},
        {"c", {sourceCode, text}},
        {"sh", {sourceCode, script, text}},
        {"json", {sourceCode, text}}, // inherits javascript, but no script
        {"exe", {application, executable}},
        {"so", {application, executable}},
        {"deb", {application}},
        {"jar", {application}}, // a zip, but no archive
        {"iso", {diskImage}},
        {"qcow2", {diskImage}},
        {"zip", {archive}},
        {"docx", {}}, // inherits zip, but no archive
        {"txt", {text}},
        {"pdf", {pdf}},
        {"ods", {spreadsheet}},
        {"odp", {presentation}},
        {"sqlite3", {database}},
        {"mdb", {database}},
    };
    for (const Case &test : cases)
        EXPECT_EQ(conformances(test.extension), test.expected) << test.extension;
}

TEST(TypeDatabase, QuickRefusalsAgreeWithTheDatabase)
{
    // Extensions no plain "*.ext" glob names, some of which other globs do match.
    const char *extensions[] = {"1",      "9",        "0",   "bak~", "old%", "anim3", "animj", "anim0",  "c,v", "so.1",
                                "3f9a0c", "deadbeef", "tmp", "part", "x",    "xyz",   "v2",    "orig~~", "md",  "QWZV"};
    const QMimeDatabase database;
    for (const char *extension : extensions) {
        // The globs apply to whole file names, so the extension is put behind a stem: "bak~" is
        // looked up as "x.bak~", which a glob on the trailing tilde can match. The quick answer
        // has to agree both ways, yes where some glob matches and no where none does.
        const bool declared = !database.mimeTypesForFileName(QStringLiteral("x.") + QString::fromUtf8(extension))
                                   .isEmpty();
        EXPECT_EQ(declaredTypeForExtension(extension).has_value(), declared) << extension;
    }
}

TEST(MimeGlobIndex, OverApproximatesTheGlobsOfItsFiles)
{
    TemporaryTree folder;
    folder.file("globs2", 0);
    QFile file(QString::fromStdString(folder.path("globs2")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("# comment\n"
               "50:text/x-c++src:*.C:cs\n"
               "50:application/x-troff-man:*.[1-9]\n"
               "50:application/x-trash:*~\n"
               "50:video/x-anim:*.anim[1-9j]\n"
               "50:text/x-readme:README*\n"
               "50:application/x-sharedlib:*.so.[0-9]*\n");
    // QFile buffers its writes, so the file is closed before the index reads the same path.
    file.close();

    const MimeGlobIndex index({QString::fromStdString(folder.path("globs2"))});
    // Extensions are judged as the end of a name "x.<extension>". "3" fits *.[1-9], while "0" is
    // outside the range and "33" is one character too long. "so.1" fits *.so.[0-9]* as "x.so.1",
    // but "so" lacks the second dot and digit.
    const std::pair<const char *, bool>
        cases[] =
            {
                {"c", true}, // plain suffixes ignore case
                {"3", true},         {"0", false},    {"33", false},     {"bak~", true},
                {"bak", false},      {"anim7", true}, {"animj", true},   {"animk", false},
                {"so.1", true},      {"so", false},   {"readme", false}, // "README*" never matches a name starting "x."
                {"deadbeef", false}, {"", false},
            };
    for (const auto &[extension, expected] : cases)
        EXPECT_EQ(index.mayDeclare(extension), expected) << extension;

    // Without a glob list nothing can be ruled out.
    EXPECT_TRUE(MimeGlobIndex(QStringList()).mayDeclare("deadbeef"));
}
