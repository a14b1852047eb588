/*
 * Checks how a file name and an entry kind become a spectrum. The fixed tables of whole names,
 * extensions and package folders answer first; an extension they lack goes to the system's type
 * database, and the answer is kept in an ExtensionMemo that the caller passes along. The tests pin
 * the table sizes, the rules for finding an extension and lowering letters, and the memo's limit.
 * The type database cases depend on what the machine has installed, the table cases do not.
 */
#include "scan/classes/FileClassification.h"
#include "scan/classes/FileClassTables.h"

#include <gtest/gtest.h>

#include <string>

TEST(FileClassTables, HoldExactlyTheListedWords)
{
    // The rows below add up to these totals: 36 + 74 + 38 + 62 + 106 + 34 + 42 = 392 extensions,
    // and 17 + 6 = 23 whole names. A word added to a table needs both its total and its row
    // changed here.
    EXPECT_EQ(extensionTable().size(), 392u);
    EXPECT_EQ(wholeNameTable().size(), 23u);
    EXPECT_EQ(packageTable().size(), 28u);

    const std::pair<FileSpectrum, std::size_t> extensionRows[] = {
        {FileSpectrum::video, 36},    {FileSpectrum::image, 74},   {FileSpectrum::audio, 38},
        {FileSpectrum::document, 62}, {FileSpectrum::source, 106}, {FileSpectrum::application, 34},
        {FileSpectrum::archive, 42},  {FileSpectrum::unknown, 0},
    };
    for (const auto &[spectrum, words] : extensionRows)
        EXPECT_EQ(extensionTable().count(spectrum), words) << rawValue(spectrum);
    EXPECT_EQ(wholeNameTable().count(FileSpectrum::source), 17u);
    EXPECT_EQ(wholeNameTable().count(FileSpectrum::document), 6u);
    // Only the application share of the 28 package words is pinned, so the other 17 may move
    // between the remaining classes without failing this test.
    EXPECT_EQ(packageTable().count(FileSpectrum::application), 11u);
}

TEST(FileClassification, NamesAndKinds)
{
    struct Case {
        const char *name;
        EntryKind kind;
        FileSpectrum expected;
    };
    // The kind decides which table applies. A plain file is looked up by whole name and by
    // extension, a folder by its package extension alone, and links, other entries and unavailable
    // ones are unknown whatever their name. That is why "data.zip" and "Makefile" lose their class
    // as folders, while "Tool.app" is an application either way.
    const Case cases[] = {
        {"clip.MP4", EntryKind::file, FileSpectrum::video},
        {"Report.Final.PDF", EntryKind::file, FileSpectrum::document},
        {"archive.tar.gz", EntryKind::file, FileSpectrum::archive},
        {"Makefile", EntryKind::file, FileSpectrum::source},
        {"README", EntryKind::file, FileSpectrum::document},
        {".bashrc", EntryKind::file, FileSpectrum::source},
        {".DS_Store", EntryKind::file, FileSpectrum::unknown},
        {"notes.", EntryKind::file, FileSpectrum::unknown},
        {"notes", EntryKind::file, FileSpectrum::unknown},
        {"Tool.app", EntryKind::directory, FileSpectrum::application},
        {"Book.pages", EntryKind::directory, FileSpectrum::document},
        {"data.zip", EntryKind::directory, FileSpectrum::unknown},
        {"Makefile", EntryKind::directory, FileSpectrum::unknown},
        {".app", EntryKind::directory, FileSpectrum::unknown},
        {"Tool.app", EntryKind::file, FileSpectrum::application},
        {"movie.mp4", EntryKind::link, FileSpectrum::unknown},
        {"movie.mp4", EntryKind::other, FileSpectrum::unknown},
        {"movie.mp4", EntryKind::unavailable, FileSpectrum::unknown},
        {"LICENSE-MIT", EntryKind::file, FileSpectrum::document},
        {"photo.jpg", EntryKind::file, FileSpectrum::image},
        // Unicode's default lower-casing, not ASCII's: Ä → ä, and the Kelvin sign is a k.
        {"MA\xe2\x84\xaa"
         "EFILE",
         EntryKind::file, FileSpectrum::source},
        {"sound.\xe2\x84\xaa"
         "AR",
         EntryKind::file, FileSpectrum::audio},
        // A full stop carrying a combining mark is another character: no extension.
        {"movie.\xcc\x81mp4", EntryKind::file, FileSpectrum::unknown},
        {"clip.mp4.\xcc\x81", EntryKind::file, FileSpectrum::unknown}, // extension "mp4.\u0301"
        {"\xe7\x85\xa7\xe7\x89\x87.JPG", EntryKind::file, FileSpectrum::image},
    };
    // One memo serves all the cases, as in a walk, so an answer kept for one name must not change
    // the class of a later one.
    ExtensionMemo memo;
    for (const Case &test : cases)
        EXPECT_EQ(classifyEntry(test.name, test.kind, memo), test.expected) << test.name;
}

TEST(FileClassification, FindsTheLastFullStopByWholeCharacters)
{
    // The result is a byte offset, not a count of characters. A stop at offset 0 is still reported
    // here, and it is left to the classification to treat a name such as ".app" as having no
    // extension.
    EXPECT_EQ(lastFullStop("a.b.c"), 3u);
    EXPECT_EQ(lastFullStop("abc"), std::string_view::npos);
    EXPECT_EQ(lastFullStop(".hidden"), 0u);
    EXPECT_EQ(lastFullStop("a.\xcc\x81"), std::string_view::npos);
    // The stop at byte 3 carries a combining mark and does not count, so the search goes on
    // backwards to the plain one at byte 1.
    EXPECT_EQ(lastFullStop("a.b.\xcc\x81x"), 1u);
    EXPECT_EQ(lastFullStop("a.\xe2\x80\x8d"), std::string_view::npos); // zero-width joiner
}

TEST(FileClassification, AsksTheTypeDatabaseOncePerExtension)
{
    struct Case {
        const char *name;
        FileSpectrum expected;
    };
    // Extensions the fixed tables do not list; answers from Debian 12's shared-mime-info.
    const Case cases[] = {
        {"intro.ogm", FileSpectrum::video},       {"ring.m4r", FileSpectrum::audio},
        {"icon.xpm", FileSpectrum::image},        {"font.pfb", FileSpectrum::image},
        {"Main.hs", FileSpectrum::source},        {"run.awk", FileSpectrum::source},
        {"addon.xpi", FileSpectrum::application}, {"dump.lzo", FileSpectrum::archive},
        {"server.log", FileSpectrum::document},   {"legacy.mdb", FileSpectrum::document},
        {"store.kexi", FileSpectrum::document},   {"blob.qwzv", FileSpectrum::unknown},
    };
    ExtensionMemo memo;
    for (const Case &test : cases)
        EXPECT_EQ(classifyEntry(test.name, EntryKind::file, memo), test.expected) << test.name;
    // Each of the twelve names brings a different extension, so the memo holds twelve answers, the
    // unknown one included.
    EXPECT_EQ(memo.size(), std::size(cases));
    EXPECT_EQ(memo.find("m4r"), FileSpectrum::audio);
    // A remembered "unknown" is a value, not an empty result. Without that difference, an
    // extension the database does not know would be asked about again for each file that has it.
    EXPECT_EQ(memo.find("qwzv"), FileSpectrum::unknown);

    // Listed extensions, whole names and folders never reach the memo.
    classifyEntry("a.jpg", EntryKind::file, memo);
    classifyEntry("Makefile", EntryKind::file, memo);
    classifyEntry("x.ogm", EntryKind::directory, memo);
    EXPECT_EQ(memo.size(), std::size(cases));
}

TEST(ExtensionMemo, StopsGrowingAt1024)
{
    ExtensionMemo memo;
    // The 1100 keys are all different: e0 to e1023 fill the memo and the last 76 are dropped.
    // Nothing already stored is pushed out to make room.
    for (int index = 0; index < 1100; ++index)
        memo.remember("e" + std::to_string(index), FileSpectrum::audio);
    EXPECT_EQ(memo.size(), 1024u);
    EXPECT_EQ(memo.find("e1023"), FileSpectrum::audio);
    EXPECT_FALSE(memo.find("e1024"));
    // The first answer stays: remembering a known extension again changes nothing, so e5 is still
    // audio.
    memo.remember("e5", FileSpectrum::video);
    EXPECT_EQ(memo.find("e5"), FileSpectrum::audio);

    // Once full, an unseen extension is answered every time but never stored.
    EXPECT_EQ(classifyEntry("ring.m4r", EntryKind::file, memo), FileSpectrum::audio);
    EXPECT_FALSE(memo.find("m4r"));
}

TEST(FileClassification, LowerCasesLettersOnly)
{
    const std::pair<std::string, std::string> cases[] = {
        {"@AZ[`az{", "@az[`az{"},     // the neighbours of both alphabets stay
        {"abcdefgh", "abcdefgh"},     // nothing to lower: the name itself
        {"abcdefghIJ", "abcdefghij"}, // capitals after the first eight bytes
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},
        {"\xc3\x84PFEL", "\xc3\xa4pfel"},        // Äpfel
        {"\xc4\xb0STANBUL", "i\xcc\x87stanbul"}, // İ: Unicode's default, not Turkish
    };
    for (const auto &[name, expected] : cases) {
        // The result may point into this string, so the string has to outlive the comparison.
        std::string storage;
        EXPECT_EQ(lowerCased(name, storage), expected) << name;
    }
    std::string storage;
    const std::string_view untouched = "already lower";
    // Comparing the pointers shows that a name with nothing to lower comes back as a view of
    // itself, without a copy into the storage. Such a result therefore lives only as long as the
    // name does.
    EXPECT_EQ(lowerCased(untouched, storage).data(), untouched.data());
}
