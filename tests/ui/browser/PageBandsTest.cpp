// The bands of the page the model shows, with the remainder band standing for
// the items on later pages.

#include "ui/browser/PageBands.h"

#include "workspace/ModelTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const ScanSource place = makeFolderSource(u"/data/root"_s);
// Fixed so that the grouping in "1,286" does not depend on the machine's settings.
const QLocale english(QLocale::English, QLocale::UnitedStates);

// root ─ many ─ 1 300 files: m0000 … m1299 (sizes 512 × (1300 − i), images for even i)
//      ├ eight ─ 8 files, e0 … e7
//      ├ seven ─ 7 files
//      └ photos (own 4096) ─ 3 images
struct Tree {
    EntryId many = 0, eight = 0, seven = 0, photos = 0;
};

DiskScan makeTree(Tree &tree)
{
    ScanMaker scan;
    tree.many = scan.folder(0, "many");
    // Sizes fall by 512 from 665,600 to 512 and are all different, so the order by size is also
    // the order by name.
    for (int i = 0; i < 1300; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "m%04d", i);
        scan.file(tree.many, name, 512 * (1300 - i), i % 2 ? FileSpectrum::audio : FileSpectrum::image);
    }
    // One item more than the seven a page shows; "seven" below fills a page exactly.
    tree.eight = scan.folder(0, "eight");
    for (int i = 0; i < 8; ++i)
        scan.file(tree.eight, "e" + std::to_string(i), 1024 * (8 - i), FileSpectrum::video);
    tree.seven = scan.folder(0, "seven");
    for (int i = 0; i < 7; ++i)
        scan.file(tree.seven, "s" + std::to_string(i), 1024 * (7 - i), FileSpectrum::document);
    tree.photos = scan.folder(0, "photos", 4096);
    for (int i = 0; i < 3; ++i)
        scan.file(tree.photos, "p" + std::to_string(i) + ".jpg", 2048, FileSpectrum::image);
    return scan.take();
}

class PageBands : public testing::Test
{
protected:
    void SetUp() override
    {
        held.publish(place, [this] { return makeTree(tree); });
    }
    QList<SpectrumBand> bands() { return pageBands(*held, held->visibleIDs(), english); }

    Tree tree;
    HeldModel held;
};

} // namespace

TEST(PageBandsWithoutScan, AreEmpty)
{
    HeldModel held;
    // With nothing published, both the model's visible ids and the bands must cope with having no
    // scan.
    EXPECT_TRUE(pageBands(*held, held->visibleIDs(), english).isEmpty());
}

TEST_F(PageBands, ItemBandsCarryTheEntryAndItsDisplayUsage)
{
    const QList<SpectrumBand> rootBands = bands();
    ASSERT_EQ(rootBands.size(), 4); // four folders, no remainder
    // Largest first, photos comes last: 4,096 + 3 × 2,048 = 10,240, against 28,672 for the files
    // in seven.
    const SpectrumBand &photos = rootBands.back();
    EXPECT_EQ(photos.id, tree.photos);
    EXPECT_EQ(photos.name, u"photos"_s);
    EXPECT_EQ(photos.kind, EntryKind::directory);
    EXPECT_EQ(photos.type, FileSpectrum::unknown);
    EXPECT_EQ(photos.usage, held->displayUsage(tree.photos));
    EXPECT_EQ(photos.usage[FileSpectrum::image], 3 * 2048);
    // The folder's own bytes count as unknown, apart from the images it holds.
    EXPECT_EQ(photos.usage[FileSpectrum::unknown], 4096);
    EXPECT_EQ(photos.location, u"/data/root/photos"_s);

    held->openFolder(tree.seven);
    const QList<SpectrumBand> seven = bands();
    ASSERT_EQ(seven.size(), 7);
    for (const SpectrumBand &band : seven) {
        EXPECT_FALSE(band.isRemainder());
        EXPECT_EQ(band.type, FileSpectrum::document);
    }
}

TEST_F(PageBands, ARemainderBandStandsForTheLaterPages)
{
    held->openFolder(tree.eight);
    const QList<SpectrumBand> first = bands();
    // Seven items and the remainder, which is made even when it stands for a single item.
    ASSERT_EQ(first.size(), 8);
    const SpectrumBand &remainder = first.back();
    EXPECT_TRUE(remainder.isRemainder());
    EXPECT_EQ(remainder.name, u"其他 1 项"_s);
    EXPECT_EQ(remainder.kind, EntryKind::file);
    EXPECT_EQ(remainder.type, FileSpectrum::unknown);
    EXPECT_EQ(remainder.usage, FileSpectrumUsage::single(FileSpectrum::unknown, 1024)); // e7, the smallest
    EXPECT_EQ(remainder.location, QString()) << "the remainder is no one item";

    // The last page has no remainder, though earlier pages exist.
    held->turnPage(1);
    const QList<SpectrumBand> last = bands();
    ASSERT_EQ(last.size(), 1);
    EXPECT_EQ(last.front().name, u"e7"_s);
}

TEST_F(PageBands, RemainderOfAFolderIsItsUsageLessWhatThePagesShow)
{
    held->openFolder(tree.many);
    held->turnPage(1); // items 7 … 13 shown, 1 286 follow
    const QList<SpectrumBand> page = bands();
    ASSERT_EQ(page.size(), 8);
    EXPECT_EQ(page.front().name, u"m0007"_s);
    const SpectrumBand &remainder = page.back();
    EXPECT_EQ(remainder.name, u"其他 1,286 项"_s);

    // Adds up 512 × (1286 + … + 1) = 423,700,992. The files left over are images and audio, yet
    // the remainder puts them all under unknown.
    std::int64_t later = 0;
    for (int i = 14; i < 1300; ++i)
        later += 512 * (1300 - i);
    EXPECT_EQ(remainder.usage, FileSpectrumUsage::single(FileSpectrum::unknown, later));
}

TEST_F(PageBands, RemainderOfSearchMatchesAddsUpTheMatchesAfterThePage)
{
    held->setQuery(u"m"_s);
    ASSERT_TRUE(held.searches->waitForCalls(1));
    // Matches from two folders, largest first, as the search gives them.
    std::vector<EntryId> ids;
    for (EntryId id = tree.many + 1; ids.size() < 9; ++id)
        ids.push_back(id);
    ids.push_back(tree.photos + 1);
    held.searches->answer(0, SearchMatches{ids, 1300});
    ASSERT_TRUE(waitUntil([&] { return held->matches().has_value(); }));

    const QList<SpectrumBand> page = bands();
    ASSERT_EQ(page.size(), 8);
    const std::int64_t expected = held->displayUsage(ids[7]).total() + held->displayUsage(ids[8]).total()
                                + held->displayUsage(ids[9]).total();
    EXPECT_EQ(page.back().name, u"其他 3 项"_s);
    EXPECT_EQ(page.back().usage, FileSpectrumUsage::single(FileSpectrum::unknown, expected));
}

// While comparing, a page lists what went too, as bands of no item that
// draw nothing; what grew draws its growth, in its class's lanes; the
// remainder holds what the later items gained.
TEST_F(PageBands, AComparisonsPageListsWhatWentAndDrawsOnlyWhatGrew)
{
    // A week later: "eight" lost e7, "seven" grew by a new file, and the
    // last ten of the many files grew by a kilobyte each.
    held.publish(place, [] {
        ScanMaker scan;
        const EntryId many = scan.folder(0, "many");
        for (int i = 0; i < 1300; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "m%04d", i);
            scan.file(many, name, 512 * (1300 - i) + (i >= 1290 ? 1024 : 0),
                      i % 2 ? FileSpectrum::audio : FileSpectrum::image);
        }
        const EntryId eight = scan.folder(0, "eight");
        for (int i = 0; i < 7; ++i)
            scan.file(eight, "e" + std::to_string(i), 1024 * (8 - i), FileSpectrum::video);
        const EntryId seven = scan.folder(0, "seven");
        for (int i = 0; i < 7; ++i)
            scan.file(seven, "s" + std::to_string(i), 1024 * (7 - i), FileSpectrum::document);
        scan.file(seven, "new.txt", 50'000, FileSpectrum::document);
        const EntryId photos = scan.folder(0, "photos", 4096);
        for (int i = 0; i < 3; ++i)
            scan.file(photos, "p" + std::to_string(i) + ".jpg", 2048, FileSpectrum::image);
        return scan.take();
    });
    held->compareWithPrevious();
    ASSERT_TRUE(waitUntil([&] { return held->comparison() && !held->pendingComparison(); }));

    // The top: what grew by most first, then the loss, then what stayed.
    QList<SpectrumBand> top = bands();
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top[0].name, u"seven"_s);
    EXPECT_EQ(top[0].change->difference(), 50'000);
    EXPECT_EQ(top[0].usage, FileSpectrumUsage::single(FileSpectrum::document, 50'000));
    EXPECT_EQ(top[1].name, u"many"_s);
    EXPECT_EQ(top[1].change->difference(), 10 * 1024);
    EXPECT_EQ(top[1].size(), 10 * 1024) << "the growth, in the lanes that grew";
    EXPECT_EQ(top[2].name, u"eight"_s);
    EXPECT_EQ(top[2].change->kind, ChangeKind::shrunk);
    EXPECT_EQ(top[2].size(), 0) << "a loss draws nothing";
    EXPECT_EQ(top[3].name, u"photos"_s);
    EXPECT_EQ(top[3].change->kind, ChangeKind::same);

    // In the folder that lost a file: the file, gone, of no item.
    held->openFolder(idOf(*held, u"eight"_s));
    QList<SpectrumBand> eight = bands();
    ASSERT_EQ(eight.size(), 8) << "what went, six of the seven that stayed, and the remainder";
    EXPECT_EQ(eight[0].name, u"e7"_s);
    EXPECT_TRUE(eight[0].isGone());
    EXPECT_FALSE(eight[0].entryId());
    EXPECT_EQ(eight[0].change->kind, ChangeKind::gone);
    EXPECT_EQ(eight[0].change->bytesThen, 1024);
    EXPECT_EQ(eight[0].type, FileSpectrum::video);
    EXPECT_EQ(eight[0].location, u"/data/root/eight/e7"_s);
    EXPECT_EQ(eight[0].size(), 0);

    // Among the many: the ten that grew lead, seven on the first page, and
    // the remainder holds what the other three gained.
    held->openFolder(idOf(*held, u"many"_s));
    QList<SpectrumBand> many = bands();
    ASSERT_EQ(many.size(), 8);
    for (int index = 0; index < 7; ++index)
        EXPECT_EQ(many[index].size(), 1024) << index;
    EXPECT_TRUE(many[7].isRemainder());
    EXPECT_EQ(many[7].size(), 3 * 1024) << "the three growing files of the next page";
    EXPECT_EQ(held->shownItemCount(), 1300);
}
