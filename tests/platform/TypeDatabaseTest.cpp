#include "platform/TypeDatabase.h"

#include <QMimeDatabase>

#include <gtest/gtest.h>

#include <set>

namespace {

std::set<StandardType> conformances(const char *extension)
{
    std::set<StandardType> answers;
    const auto type = declaredTypeForExtension(extension);
    if (!type)
        return answers;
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
        {"m4r", {audio}},                           // derives from video/mp4, still no movie
        {"png", {image}},
        {"otf", {font}},                            // not the office template that shares the glob
        {"pfb", {font, text}},
        {"wav", {audio}},
        {"c", {sourceCode, text}},
        {"sh", {sourceCode, script, text}},
        {"json", {sourceCode, text}},               // inherits javascript, but no script
        {"exe", {application, executable}},
        {"so", {application, executable}},
        {"deb", {application}},
        {"jar", {application}},                     // a zip, but no archive
        {"iso", {diskImage}},
        {"qcow2", {diskImage}},
        {"zip", {archive}},
        {"docx", {}},                               // inherits zip, but no archive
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
    const char *extensions[] = {"1", "9", "0", "bak~", "old%", "anim3", "animj", "anim0", "c,v", "so.1", "3f9a0c",
                                "deadbeef", "tmp", "part", "x", "xyz", "v2", "orig~~", "md", "QWZV"};
    const QMimeDatabase database;
    for (const char *extension : extensions) {
        const bool declared = !database.mimeTypesForFileName(QStringLiteral("x.") + QString::fromUtf8(extension)).isEmpty();
        EXPECT_EQ(declaredTypeForExtension(extension).has_value(), declared) << extension;
    }
}
