/*
 * Checks name search from the bottom up: the ASCII byte search, the matcher that picks between
 * bytes and the locale's collation, then the ranked search over a whole scan. Most scans are built
 * in memory through FlatScan, and one comes from walking a real temporary folder. Two slow
 * reference versions supply expected answers: a plain fold-and-find for the byte search, and a
 * match-everything-then-sort for the ranked search. The second one asks NameMatcher itself, so it
 * vouches for ranking, counting and cutting, while the matching rules rest on the hand-written
 * NameMatcher tables.
 */
#include "scan/table/AsciiCaseSearch.h"
#include "scan/table/DiskScanBuilder.h"
#include "scan/walk/FolderWalk.h"
#include "scan/search/NameMatcher.h"
#include "scan/search/NameSearch.h"

#include "support/TemporaryTree.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// English and Chinese let a plain ASCII query be compared by bytes, while German stands for the
// languages that send every such name to the collation. Tests run with both kinds to cover both
// routes.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale chinese(QLocale::Chinese, QLocale::China);
const QLocale german(QLocale::German, QLocale::Germany);

// The obvious way, to check the word-at-a-time search against.
bool naiveContainsFoldingCase(std::string_view haystack, std::string_view loweredNeedle)
{
    std::string folded(haystack);
    // Only A to Z change. Bytes of multi-byte characters fall outside that range whether char is
    // signed or not, so they pass through untouched.
    for (char &c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    }
    // Only the haystack was folded, so the needle must already be lower case: "IMG" would not be
    // found even in "IMG_0001.JPG".
    return folded.find(loweredNeedle) != std::string::npos;
}

// A flat scan: a root folder with one file per name, sized as given.
struct FlatScan {
    DiskScanBuilder builder{"/data/root"};

    // The root goes in first and so takes id 0, which add() relies on as the parent of every file.
    // Its name can be chosen, to test a root that would itself match.
    explicit FlatScan(std::string_view rootName = "root")
    {
        builder.append({rootName, std::nullopt, EntryKind::directory, 4096});
    }
    // Returns the id the file also has in the finished scan; tests compare these ids directly with
    // search results.
    EntryId add(std::string_view name, std::int64_t bytes)
    {
        return builder.append({name, EntryId(0), EntryKind::file, bytes});
    }
    DiskScan done() { return *builder.organize(); }
};

// What a search must answer, worked out the slow way: every name asked of a
// fresh matcher, every match kept and fully sorted.
SearchMatches expectedMatches(const DiskScan &scan, const QString &query, std::int64_t limit, const QLocale &locale)
{
    // Remembers one answer per distinct name, so a scan with thousands of repeated names builds
    // few matchers. The transparent std::less<> allows lookup by string_view without making a
    // string first.
    std::map<std::string, bool, std::less<>> answers;
    std::vector<EntryId> all;
    // Starts at 1 because entry 0 is the root, which a search must leave out.
    for (EntryId id = 1; id < scan.entryCount(); ++id) {
        const std::string_view name = scan.name(id);
        auto answer = answers.find(name);
        // A new matcher for each distinct name keeps the matcher's own memory of earlier answers
        // out of the expected result.
        if (answer == answers.end())
            answer = answers.emplace(std::string(name), NameMatcher(query, locale).matches(name)).first;
        if (answer->second)
            all.push_back(id);
    }
    std::sort(all.begin(), all.end(), [&](EntryId a, EntryId b) {
        // Larger first, then the smaller id. Ids are unique, so no two entries compare equal and
        // the unstable sort still has just one possible outcome.
        return scan.bytes(a) != scan.bytes(b) ? scan.bytes(a) > scan.bytes(b) : a < b;
    });
    SearchMatches expected;
    // Taken before the cut below, since the total counts every match whatever the limit.
    expected.total = std::int64_t(all.size());
    // The clamp covers both ends: with 700 matches, a limit of -1 keeps none, 300 keeps 300 and
    // 5000 keeps 700. Without it a negative limit would turn into a huge size.
    all.resize(std::size_t(std::clamp<std::int64_t>(limit, 0, std::int64_t(all.size()))));
    expected.ids = all;
    return expected;
}

} // namespace

TEST(AsciiCaseSearch, FindsNeedlesAnywhereIgnoringCase)
{
    struct Case {
        std::string_view haystack;
        std::string_view needle;
        bool found;
    };
    const Case cases[] = {
        {"IMG_0001.JPG", "img", true},
        {"IMG_0001.JPG", "0001.jpg", true},
        {"IMG_0001.JPG", "img_0001.jpg", true},
        {"IMG_0001.JPG", "img_0001.jpgx", false},
        {"a", "a", true},
        {"A", "a", true},
        {"b", "a", false},
        {"ab", "b", true},
        {"abcdefgh", "h", true},              // last byte of the only word
        {"abcdefghi", "hi", true},            // pair across two words
        {"abcdefghij", "j", true},            // one-byte needle in the tail
        {"0123456789abcdefXYZ", "xyz", true}, // in the moved-back last window
        {"0123456789abcdefXY", "xyz", false}, // would run past the end
        {"Quarterly Report FINAL v2.pdf", "report final", true},
        {"Quarterly Report FINAL v2.pdf", "reportfinal", false},
        {"@[`{", "`{", true}, // neighbours of the letters are not folded
        {"@[", "`{", false},
        {"@", "`", false},
        {"[", "{", false},
        {"ZZZZZZZZZZZZZZZZZZZZ", "zzz", true},
        {"aaaaaaaaaaaaaaaaaaab", "aab", true}, // many false starts before the match
        {"aaaaaaaaaaaaaaaaaaaa", "aab", false},
        {"short", "a much longer needle", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(containsFoldingAsciiCase(c.haystack, c.needle), c.found) << c.haystack << " / " << c.needle;
}

TEST(AsciiCaseSearch, AgreesWithTheObviousSearchOnEveryLength)
{
    // A small alphabet makes partial matches frequent, so every position of
    // every window gets exercised.
    std::mt19937 random(12345);
    // Holds the direct neighbours of the letter ranges, '@' and '[' around A-Z, '`' and '{' around
    // a-z. They catch folding done by blindly setting bit 0x20, which would turn '@' (0x40) into
    // '`' (0x60).
    const std::string_view alphabet = "aAbBzZ@[`{-";
    const auto randomText = [&](std::size_t size) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i)
            text.push_back(alphabet[random() % alphabet.size()]);
        return text;
    };
    // Haystacks have 0 to 39 bytes and needles 1 to 5, so empty haystacks and needles longer than
    // the haystack occur too. The fixed seed lets a failing round be repeated.
    for (int round = 0; round < 20000; ++round) {
        const std::string haystack = randomText(random() % 40);
        std::string needle = randomText(1 + random() % 5);
        std::transform(needle.begin(), needle.end(), needle.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; });
        ASSERT_EQ(containsFoldingAsciiCase(haystack, needle), naiveContainsFoldingCase(haystack, needle))
            << haystack << " / " << needle;
    }
}

TEST(AsciiCaseSearch, SpotsAnyByteOutsideAscii)
{
    // Lengths 0 to 20 lie below, at and above multiples of eight, and the high byte visits each
    // position, so neither a full word nor a leftover tail can be skipped unnoticed.
    for (std::size_t size = 0; size <= 20; ++size) {
        std::string text(size, 'a');
        EXPECT_TRUE(isAsciiText(text)) << size;
        for (std::size_t at = 0; at < size; ++at) {
            // 0x80 is the lowest byte outside ASCII and 0xFF the highest; 0xC3 is a common first
            // byte of accented letters in UTF-8.
            for (const char high : {'\x80', '\xC3', '\xFF'}) {
                std::string marked = text;
                marked[at] = high;
                EXPECT_FALSE(isAsciiText(marked)) << size << " at " << at;
            }
        }
    }
    // Control characters count as ASCII text here, although a query containing one is not given an
    // ASCII form.
    EXPECT_TRUE(isAsciiText("\x01\x1f\x7f"));
}

// A non-empty asciiQuery is the lower-cased query for comparing by bytes. It is empty when the
// query has anything but printable ASCII or when the locale is not one that allows the byte route.
TEST(NameMatcher, PreparesTheQuery)
{
    struct Case {
        QString query;
        QLocale locale;
        bool hasIdeographs;
        std::string asciiQuery;
    };
    // The ideograph cases sit on the edges of the accepted ranges: U+20000 and U+2FFFF are in,
    // U+30000 is out. The lone 0xD842 is the first half of a pair for U+20800 to U+20BFF, so a
    // check that looked at the first half alone would wrongly accept it.
    const Case cases[] = {
        {u"IMG"_s, english, false, "img"},
        {u"IMG"_s, chinese, false, "img"},
        {u"IMG"_s, QLocale(QLocale::Chinese, QLocale::Taiwan), false, "img"},
        {u"IMG"_s, QLocale::c(), false, "img"}, // the POSIX locale is English
        {u"IMG"_s, german, false, ""},
        {u"IMG"_s, QLocale(QLocale::Japanese, QLocale::Japan), false, ""},
        {u"Tax return 2022 (copy)~"_s, english, false, "tax return 2022 (copy)~"},
        {u"Café"_s, english, false, ""},
        {u"a\tb"_s, english, false, ""}, // printable ASCII only
        {u"照片"_s, english, true, ""},
        {u"照片"_s, german, true, ""},
        {u"IMG 照片"_s, english, true, ""},
        {u"\u3400"_s, english, true, ""}, // first of Extension A
        {u"\u9FFF"_s, english, true, ""},
        {u"\U00020000"_s, english, true, ""}, // supplementary ideographic plane
        {u"\U0002FFFF"_s, english, true, ""},
        {u"ア〇"_s, english, false, ""}, // katakana, U+3007: not ideographs here
        {u"\U00030000"_s, english, false, ""},
        {u"\xD842"_s, english, false, ""}, // a lone surrogate
    };
    for (const Case &c : cases) {
        const NameMatcher matcher(c.query, c.locale);
        EXPECT_EQ(matcher.hasIdeographs(), c.hasIdeographs)
            << c.query.toStdString() << " " << c.locale.name().toStdString();
        EXPECT_EQ(matcher.asciiQuery(), c.asciiQuery) << c.query.toStdString() << " " << c.locale.name().toStdString();
    }
}

TEST(NameMatcher, TestsNamesByBytesOrByTheLocale)
{
    struct Case {
        QLocale locale;
        QString query;
        std::string_view name;
        bool matches;
        bool needsLocale; // whether the name went to the locale's collation
    };
    // The last column pins the route as well as the answer. Accents are ignored, so "Café" must
    // find "CAFE MENU.TXT" and even an ASCII name needs the collation; an ideograph query can skip
    // it for an ASCII name, but not for "Données".
    const Case cases[] = {
        // Plain ASCII in English and Chinese: bytes only.
        {english, u"img"_s, "IMG_0001.JPG", true, false},
        {chinese, u"img"_s, "IMG_0001.JPG", true, false},
        {english, u"IMG_2"_s, "IMG_0001.JPG", false, false},
        {english, u"final v2"_s, "Report FINAL v2.pdf", true, false},
        // Any other language compares through the collation, with the same answer.
        {german, u"img"_s, "IMG_0001.JPG", true, true},
        {german, u"IMG_2"_s, "IMG_0001.JPG", false, true},
        // Accented names go to the collation, which ignores case and accents.
        {english, u"cafe"_s, "Café Menu.txt", true, true},
        {english, u"CAFE"_s, "café", true, true},
        {english, u"resume"_s, "RÉSUMÉ.pdf", true, true},
        {english, u"cafe"_s, "cafe\xcc\x81.txt", true, true}, // e + combining acute
        {english, u"uber"_s, "Überweisung.pptx", true, true},
        {english, u"tea"_s, "Café Menu.txt", false, true},
        {german, u"uber"_s, "Überweisung.pptx", true, true},
        // So does a query outside ASCII, even for ASCII names.
        {english, u"Café"_s, "CAFE MENU.TXT", true, true},
        {english, u"crème"_s, "Creme brulee.md", true, true},
        {english, u"ñandú"_s, "nandu", true, true},
        {english, u"ñandú"_s, "nando", false, true},
        {english, u"ＡＢＣ"_s, "abc.txt", true, true}, // full width
        // Ideographs never match an ASCII name, and never ask the collation about one.
        {english, u"照片"_s, "zhao pian.jpg", false, false},
        {german, u"照片"_s, "IMG_0001.JPG", false, false},
        {english, u"照片"_s, "旅行 照片.jpg", true, true},
        {chinese, u"照片"_s, "旅行 照片.jpg", true, true},
        {chinese, u"照"_s, "照片", true, true},
        {chinese, u"照片"_s, "照相机", false, true},
        {english, u"工作 2023"_s, "工作 2023", true, true},
        {english, u"数据"_s, "Données", false, true},
    };
    for (const Case &c : cases) {
        // A fresh matcher per case starts with no remembered answers and a zero count, so the
        // comparison count is exactly 0 or 1.
        NameMatcher matcher(c.query, c.locale);
        EXPECT_EQ(matcher.matches(c.name), c.matches)
            << c.locale.name().toStdString() << " " << c.query.toStdString() << " in " << c.name;
        EXPECT_EQ(matcher.localeComparisons(), c.needsLocale ? 1 : 0)
            << c.locale.name().toStdString() << " " << c.query.toStdString() << " in " << c.name;
    }
}

TEST(NameMatcher, RefusesQuietlyWhatCannotMatch)
{
    // An empty query matches nothing, whatever the locale.
    for (const QLocale &locale : {english, german}) {
        // A plain substring search finds an empty needle in every text, so an empty query needs
        // its own refusal on both routes.
        NameMatcher empty(QString(), locale);
        EXPECT_FALSE(empty.matches("anything"));
        EXPECT_FALSE(empty.matches("café"));
    }
    // Bytes that are not UTF-8 compare as replacement characters, never as a crash.
    NameMatcher matcher(u"caf"_s, english);
    // 0xE9 opens a three-byte UTF-8 sequence that never continues, so it decodes to a replacement
    // character; the valid "caf" before it must still match.
    EXPECT_TRUE(matcher.matches("caf\xe9"));
    EXPECT_FALSE(matcher.matches("\xff\xfe"));
    NameMatcher longName(u"é"_s, german);
    // The only match is the last character of a 302-byte name, so comparing just a shortened front
    // part would miss it.
    EXPECT_TRUE(longName.matches(std::string(300, 'x') + "\xc3\xa9"));
}

TEST(NameMatcher, RemembersAnswersWithoutMixingUpNames)
{
    // Far more names than the matcher remembers, asked twice, so remembered
    // answers are reused, replaced and looked up among similar names.
    NameMatcher matcher(u"cafe"_s, german);
    std::vector<std::pair<std::string, bool>> names;
    // Each round adds a match and two near misses. "tëa caf7" has "caf" followed by a digit, so it
    // must not inherit the answer of "café 7".
    for (int i = 0; i < 12000; ++i) {
        names.emplace_back("café " + std::to_string(i), true);
        names.emplace_back("thé " + std::to_string(i), false);
        names.emplace_back("tëa caf" + std::to_string(i), false);
    }
    // These two share a long beginning and differ only in the last word, so answers remembered by
    // a prefix would be mixed up.
    names.emplace_back("Ça, c'est un nom de fichier bien long — café", true);
    names.emplace_back("Ça, c'est un nom de fichier bien long — thé", false);
    for (int pass = 0; pass < 2; ++pass) {
        // Stops at the first wrong answer instead of reporting up to 72,004 of them.
        for (const auto &[name, matches] : names)
            ASSERT_EQ(matcher.matches(name), matches) << name << " pass " << pass;
    }
    // A name asked again right away is answered without the collation.
    const std::int64_t asked = matcher.localeComparisons();
    EXPECT_TRUE(matcher.matches("café 1"));
    EXPECT_TRUE(matcher.matches("café 1"));
    // The loop may or may not have left "café 1" remembered, so the first request may cost one
    // comparison; the second must cost none.
    EXPECT_LE(matcher.localeComparisons(), asked + 1);
}

// Matching sizes are 512 to 512,000 with no repeats, so each rank has one right answer. The
// 10,000,000-byte notes are larger than any match and would take the top ranks if they slipped in.
TEST(NameSearch, KeepsTheLargestMatchesAndCountsThemAll)
{
    // 1000 matching files in shuffled sizes among 500 that do not match.
    std::mt19937 random(7);
    std::vector<std::int64_t> sizes(1000);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        sizes[i] = std::int64_t(i + 1) * 512;
    std::shuffle(sizes.begin(), sizes.end(), random);

    FlatScan fixture;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        fixture.add("IMG_" + std::to_string(i) + ".JPG", sizes[i]);
        if (i % 2 == 0)
            fixture.add("notes-" + std::to_string(i) + ".txt", 10'000'000);
    }
    const DiskScan scan = fixture.done();

    const auto found = searchNames(scan, u"img"_s, 300, {}, {english});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->total, 1000);
    ASSERT_EQ(found->ids.size(), 300u);
    // Rank 0 must be 1000 * 512 = 512,000 bytes and rank 299 must be 701 * 512 = 358,912.
    for (std::size_t rank = 0; rank < 300; ++rank)
        EXPECT_EQ(scan.bytes(found->ids[rank]), std::int64_t(1000 - rank) * 512) << rank;
    EXPECT_EQ(found, expectedMatches(scan, u"img"_s, 300, english));

    // The same through the collation.
    EXPECT_EQ(searchNames(scan, u"img"_s, 300, {}, {german}), found);
}

// The smallest file has the lowest id and the largest comes after three ties, so neither insertion
// order nor id alone gives the expected ranking.
TEST(NameSearch, EqualSizesKeepTheSmallerIds)
{
    FlatScan fixture;
    const EntryId small = fixture.add("report-small.pdf", 100);
    const EntryId tieA = fixture.add("report-a.pdf", 4096);
    const EntryId tieB = fixture.add("report-b.pdf", 4096);
    const EntryId tieC = fixture.add("report-c.pdf", 4096);
    const EntryId large = fixture.add("Report-large.pdf", 8192);
    const EntryId tieD = fixture.add("report-d.pdf", 4096);
    fixture.add("other.pdf", 4096);
    const DiskScan scan = fixture.done();

    struct Case {
        std::int64_t limit;
        std::vector<EntryId> ids;
    };
    const Case cases[] = {
        {1, {large}},
        {2, {large, tieA}},
        {3, {large, tieA, tieB}}, // later equal sizes do not displace earlier ones
        {5, {large, tieA, tieB, tieC, tieD}},
        {300, {large, tieA, tieB, tieC, tieD, small}},
        {0, {}}, // only counted
        {-1, {}},
    };
    for (const Case &c : cases) {
        const auto found = searchNames(scan, u"report"_s, c.limit, {}, {english});
        ASSERT_TRUE(found);
        EXPECT_EQ(found->ids, c.ids) << "limit " << c.limit;
        // All six matches are counted even when the limit keeps none of them; "other.pdf" shares
        // the tied size but not the name.
        EXPECT_EQ(found->total, 6) << "limit " << c.limit;
    }
}

TEST(NameSearch, NeverMatchesTheRoot)
{
    FlatScan onlyRoot("photos");
    const DiskScan rootScan = onlyRoot.done();
    // The result holds a value with no matches, which differs from the empty optional of a stopped
    // search. The extra parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(searchNames(rootScan, u"photos"_s, 300, {}, {english}), (SearchMatches{{}, 0}));
    EXPECT_EQ(searchNames(rootScan, u"photos"_s, 300, {}, {german}), (SearchMatches{{}, 0}));

    // The root is the largest entry and matches, yet only its contents count.
    DiskScanBuilder builder("/home/user/Photos");
    builder.append({"Photos", std::nullopt, EntryKind::directory, 4096});
    const EntryId holiday = builder.append({"Holiday photos", EntryId(0), EntryKind::directory, 4096});
    const EntryId beach = builder.append({"beach photos.zip", holiday, EntryKind::file, 1 << 20});
    // Does not match, yet its 2 MiB count towards the holiday folder. With only its own 4096 bytes
    // that folder would rank below the 1 MiB zip.
    builder.append({"IMG_0001.JPG", holiday, EntryKind::file, 2 << 20});
    const EntryId link = builder.append({"photos", EntryId(0), EntryKind::link, 512});
    const DiskScan scan = *builder.organize();
    const auto found = searchNames(scan, u"PHOTOS"_s, 300, {}, {english});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->ids, (std::vector<EntryId>{holiday, beach, link})); // a folder counts its whole subtree
    EXPECT_EQ(found->total, 3);
}

TEST(NameSearch, MixedTreeAgreesWithAFullSort)
{
    // Names of every kind, sizes from a short list so that ties are common,
    // and limits below, at and above the number of matches.
    const std::string_view pool[] = {"report.pdf",    "Report FINAL.docx", "résumé.doc", "RESUME.txt", "照片",
                                     "旅行 照片.jpg", "Café Menu.txt",     "cafe",       "数据.csv",   "photo.JPG",
                                     "Ærøskøbing",    "naïve.md",          "Москва.txt", "main.cpp"};
    std::mt19937 random(99);
    // About 5000 / 14 = 357 files share each name and 625 share each size, so the cut at 300
    // regularly falls among ties. The two draws in one call may run in either order; the expected
    // answers are worked out from the finished scan, so both are fine.
    FlatScan fixture;
    for (int i = 0; i < 5000; ++i)
        fixture.add(pool[random() % std::size(pool)], std::int64_t(random() % 8) * 4096);
    const DiskScan scan = fixture.done();

    // "nothing" has no match, which covers the empty result at each limit.
    for (const QString &query : {u"report"_s, u"resume"_s, u"照片"_s, u"café"_s, u"o"_s, u"nothing"_s}) {
        for (const QLocale &locale : {english, german}) {
            for (const std::int64_t limit : {1, 300, 5000}) {
                const auto found = searchNames(scan, query, limit, {}, {locale});
                ASSERT_TRUE(found);
                EXPECT_EQ(*found, expectedMatches(scan, query, limit, locale))
                    << query.toStdString() << " " << locale.name().toStdString() << " " << limit;
            }
        }
    }
}

TEST(NameSearch, FindsNamesInAWalkedFolder)
{
    TemporaryTree tree;
    tree.folder("Photos");
    tree.file("Photos/IMG_0001.JPG", 40000);
    tree.file("Photos/img_0002.jpg", 8000);
    tree.folder("Photos/Imgur saves");
    tree.file("Photos/旅行 照片.jpg", 20000);
    tree.file("Café Menu.txt", 100);
    // The link must appear under its own name only. Were it followed, the pictures would be found
    // twice.
    tree.symlink("Photos", "img link");
    ScanResult walked = scanFolder(location(tree.root()), {});
    ASSERT_TRUE(std::holds_alternative<DiskScan>(walked));
    const DiskScan &scan = std::get<DiskScan>(walked);

    // Returns names in byte order, so the expected lists need not know the sizes on disk; the
    // ranking is checked only as never increasing. A search without a result returns no names and
    // fails the caller's comparison, as ASSERT macros cannot be used in a lambda that returns a
    // value.
    const auto namesFound = [&](const QString &query) {
        const auto found = searchNames(scan, query, 300, {}, {english});
        std::vector<std::string> names;
        if (!found)
            return names;
        EXPECT_EQ(found->total, std::int64_t(found->ids.size()));
        for (std::size_t i = 0; i < found->ids.size(); ++i) {
            names.emplace_back(scan.name(found->ids[i]));
            if (i > 0) {
                EXPECT_GE(scan.bytes(found->ids[i - 1]), scan.bytes(found->ids[i]));
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    // Byte order puts capitals first and the space (0x20) before the underscore (0x5F), hence "img
    // link" ahead of "img_0002.jpg".
    EXPECT_EQ(namesFound(u"img"_s),
              (std::vector<std::string>{"IMG_0001.JPG", "Imgur saves", "img link", "img_0002.jpg"}));
    EXPECT_EQ(namesFound(u"照片"_s), std::vector<std::string>{"旅行 照片.jpg"});
    EXPECT_EQ(namesFound(u"cafe menu"_s), std::vector<std::string>{"Café Menu.txt"});
    EXPECT_EQ(namesFound(u"photos"_s), std::vector<std::string>{"Photos"});
}

TEST(NameSearch, StoppedSearchGivesNothing)
{
    FlatScan small;
    small.add("report.pdf", 100);
    const DiskScan smallScan = small.done();
    FlatScan large;
    for (int i = 0; i < 3000; ++i)
        large.add("report-" + std::to_string(i) + ".pdf", i);
    const DiskScan largeScan = large.done();

    std::stop_source stopped;
    stopped.request_stop();
    // The small scan is caught by the check after the pass, the large one in the pass.
    for (const DiskScan *scan : {&smallScan, &largeScan}) {
        // One query takes the byte route and the next the collation. No name here matches
        // "résumé", so has_value() is what tells a stopped search from a finished one without
        // matches.
        EXPECT_FALSE(searchNames(*scan, u"report"_s, 300, stopped.get_token(), {english}).has_value());
        EXPECT_FALSE(searchNames(*scan, u"résumé"_s, 300, stopped.get_token(), {english}).has_value());
        // A token from a source that never asked for a stop must not end the search.
        EXPECT_TRUE(searchNames(*scan, u"report"_s, 300, std::stop_source().get_token(), {english}));
    }
}

// The accented query sends every name to the collation, and two threads share each locale, so the
// searches overlap both on the scan and on the locale.
TEST(NameSearch, RunsOnSeveralThreadsOverOneScan)
{
    FlatScan fixture;
    // Each size occurs 40 times. Sizes 99 to 93 fill 280 of the 300 places and the last 20 come
    // from the 40 files of size 92, so the result also depends on the tie rule.
    for (int i = 0; i < 4000; ++i)
        fixture.add(i % 3 ? "Café " + std::to_string(i) : "CAFE-" + std::to_string(i), i % 100);
    const DiskScan scan = fixture.done();
    const QLocale locales[] = {german, chinese, german, chinese};

    // Sized before the threads start, so each one writes its own element and the vector never
    // moves its storage meanwhile.
    std::vector<std::optional<SearchMatches>> results(std::size(locales));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] { results[i] = searchNames(scan, u"café"_s, 300, {}, {locales[i]}); });
    // All threads must be joined before the results are read, and before the vectors and the scan
    // they refer to go away.
    for (std::thread &thread : threads)
        thread.join();
    for (std::size_t i = 0; i < results.size(); ++i) {
        ASSERT_TRUE(results[i]) << i;
        EXPECT_EQ(results[i]->total, 4000) << i;
        // The same search repeated on this thread alone must agree in both ids and total.
        EXPECT_EQ(results[i], searchNames(scan, u"café"_s, 300, {}, {locales[i]})) << i;
    }
}
