// The legend under the plot: each class's total and share of what is shown,
// following the folder, the search and the moves to the Trash, and its
// chips as the pointer, the keyboard and screen readers meet them.

#include "ui/browser/LegendChip.h"
#include "ui/browser/SpectrumLegend.h"

#include "spectrum/FileSpectrumAppearance.h"
#include "workspace/ModelTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const ScanSource place{u"/data/root"_s, u"root"_s, u"内部磁盘"_s, u"internaldrive"_s};

// root ─ Media (own 4 096) ─ film.mov 600 MB, song.flac 100 MB
//      ├ report.pdf 300 MB
//      └ empty.txt 0
DiskScan mediaScan()
{
    ScanMaker scan("/data/root");
    const EntryId media = scan.folder(0, "Media");
    scan.file(media, "film.mov", 600'000'000, FileSpectrum::video);
    scan.file(media, "song.flac", 100'000'000, FileSpectrum::audio);
    scan.file(0, "report.pdf", 300'000'000, FileSpectrum::document);
    scan.file(0, "empty.txt", 0, FileSpectrum::document);
    return scan.take();
}

// The lanes with their shares worked out here, from the bytes alone.
std::vector<LegendLane> lanesOf(std::initializer_list<std::pair<FileSpectrum, std::int64_t>> bytes)
{
    std::int64_t total = 0;
    for (const auto &[spectrum, count] : bytes)
        total += count;
    std::vector<LegendLane> lanes;
    for (const auto &[spectrum, count] : bytes)
        lanes.push_back({spectrum, count, double(count) / double(total)});
    return lanes;
}

} // namespace

TEST(SpectrumLegend, CountsTheClassesOfWhatIsShownLargestFirst)
{
    HeldModel held;
    held.publish(place, mediaScan);

    // The root: Media's own allocation counts as unknown; an empty class
    // (the empty document adds nothing to the report's) is never listed twice.
    EXPECT_EQ(legendLanes(*held), lanesOf({{FileSpectrum::video, 600'000'000},
                                           {FileSpectrum::document, 300'000'000},
                                           {FileSpectrum::audio, 100'000'000},
                                           {FileSpectrum::unknown, 4096}}));

    held->openFolder(idOf(*held, u"Media"_s));
    EXPECT_EQ(legendLanes(*held), lanesOf({{FileSpectrum::video, 600'000'000}, {FileSpectrum::audio, 100'000'000}}));

    // A search: the classes of its matches, wherever they are.
    held->goUp();
    held->setQuery(u"o"_s);
    ASSERT_TRUE(held.searches->waitForCalls(1));
    held.searches->answer(0, SearchMatches{{idOf(*held, u"report.pdf"_s), idOf(*held, u"song.flac"_s)}, 2});
    ASSERT_TRUE(waitUntil([&] { return held->matches().has_value(); }));
    EXPECT_EQ(legendLanes(*held), lanesOf({{FileSpectrum::document, 300'000'000}, {FileSpectrum::audio, 100'000'000}}));

    // What went to the Trash leaves the totals, at once.
    held->setQuery(QString());
    held->moveEntryToTrash(idOf(*held, u"report.pdf"_s));
    ASSERT_TRUE(held.moves->waitForCalls(1));
    held.moves->answer(0, movedTo(u"/trash/files/report.pdf"_s));
    ASSERT_TRUE(waitUntil([&] { return held->isRemoved(idOf(*held, u"report.pdf"_s)); }));
    EXPECT_EQ(legendLanes(*held), lanesOf({{FileSpectrum::video, 600'000'000},
                                           {FileSpectrum::audio, 100'000'000},
                                           {FileSpectrum::unknown, 4096}}));
}

TEST(SpectrumLegend, ChipsSayTheirFiguresAndAnswerThePointerAndTheKeyboard)
{
    HeldModel held;
    held.publish(place, mediaScan);
    QWidget window;
    auto *legend = new SpectrumLegend(*held, &window);
    window.resize(900, 120);
    legend->resize(900, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QList<LegendChip *> chips = legend->chips();
    ASSERT_EQ(chips.size(), 4);
    const FileSpectrum order[] = {FileSpectrum::video, FileSpectrum::document, FileSpectrum::audio,
                                  FileSpectrum::unknown};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(chips[index]->spectrum(), order[index]);
        EXPECT_TRUE(chips[index]->isVisible());
    }
    EXPECT_EQ(chips[0]->figures(), u"600 MB · 60%"_s);
    EXPECT_EQ(chips[3]->figures(), u"4 KB · <1%"_s);

    // A screen reader hears the class, its figures and what activating does.
    QAccessibleInterface *video = QAccessible::queryAccessibleInterface(chips[0]);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->text(QAccessible::Name), displayName(FileSpectrum::video));
    EXPECT_EQ(video->role(), QAccessible::Button);

    // Tab goes through the chips in the order they are read; Space and a
    // click activate one.
    QSignalSpy activated(legend, &SpectrumLegend::activated);
    chips[0]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(chips[0]->hasFocus());
    QTest::keyClick(chips[0], Qt::Key_Tab);
    EXPECT_TRUE(chips[1]->hasFocus());
    QTest::keyClick(chips[1], Qt::Key_Space);
    QTest::mouseClick(chips[2], Qt::LeftButton);
    ASSERT_EQ(activated.size(), 2);
    EXPECT_EQ(activated[0][0].value<std::optional<FileSpectrum>>(), FileSpectrum::document);
    EXPECT_EQ(activated[1][0].value<std::optional<FileSpectrum>>(), FileSpectrum::audio);
    // After the chips, the largest files of every class.
    QTest::keyClick(chips[1], Qt::Key_Tab);
    QTest::keyClick(chips[2], Qt::Key_Tab);
    QTest::keyClick(chips[3], Qt::Key_Tab);
    QWidget *allFiles = legend->findChild<QWidget *>(u"legend-largest-files"_s);
    ASSERT_TRUE(allFiles && allFiles->hasFocus());
    QTest::keyClick(allFiles, Qt::Key_Space);
    ASSERT_EQ(activated.size(), 3);
    EXPECT_EQ(activated[2][0].value<std::optional<FileSpectrum>>(), std::nullopt);

    // In a folder of one class, one chip.
    held->openFolder(idOf(*held, u"Media"_s));
    held->openFolder(idOf(*held, u"Media"_s));
    EXPECT_EQ(legend->chips().size(), 2);
}
