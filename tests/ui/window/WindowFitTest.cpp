// The window on a screen of 1600 × 1000 pixels, with a frame around it as a
// window manager draws one: at its first size, at its smallest and with a
// large font, in both languages. CTest runs it once as it is and once with
// QT_SCALE_FACTOR=2, where the screen holds only 800 × 500 of the window's
// points. The window and its frame stay on the screen, the trash well stays
// whole, a page of rows fits or scrolls in the panel's own style, and every
// text of the progress panel fits or is cut at its end. Pictures of each
// state are saved to be looked at.

#include "ui/browser/SpectrumList.h"
#include "ui/browser/SpectrumRow.h"
#include "ui/browser/SpectrumWorkspace.h"
#include "ui/browser/TrashWell.h"
#include "ui/progress/ScanProgressPanel.h"
#include "ui/window/WorkspaceWindow.h"

#include "app/InterfaceLanguage.h"
#include "support/InterfaceLanguageScope.h"
#include "support/TemporaryTree.h"
#include "ui/common/Accessibility.h"
#include "workspace/ModelTestSupport.h"

#include "WindowTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

extern "C" __attribute__((used)) const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

struct FitCase {
    const char *name; // in the pictures' names
    InterfaceLanguage language;
    QSize firstSize;
    qreal fontFactor;
};

void PrintTo(const FitCase &c, std::ostream *out)
{
    *out << c.name;
}

QString scaleTag()
{
    const QString factor = qEnvironmentVariable("QT_SCALE_FACTOR");
    return factor.isEmpty() ? u"1x"_s : factor + u'x';
}

DiskScan tenItemScan()
{
    ScanMaker scan("/data/Photos");
    const EntryId trips = scan.folder(0, "Summer trips of the year before last");
    scan.file(trips, "lisbon.mov", 900'000'000, FileSpectrum::video);
    scan.file(0, "holiday.mov", 600'000'000, FileSpectrum::video);
    scan.file(0, "song.flac", 30'000'000, FileSpectrum::audio);
    scan.file(0, "notes.pdf", 2'000'000, FileSpectrum::document);
    scan.file(0, "backup.zip", 80'000'000, FileSpectrum::archive);
    scan.file(0, "tool.deb", 9'000'000, FileSpectrum::application);
    scan.file(0, "main.cpp", 20'000, FileSpectrum::source);
    for (int index = 1; index <= 4; ++index)
        scan.file(0, "part" + std::to_string(index) + ".bin", 1000 * index);
    return scan.take();
}

QRect rectIn(QWidget &window, const QWidget *widget)
{
    return QRect(widget->mapTo(&window, QPoint()), widget->size());
}

// Whether the label shows its whole text, or cuts it at its end.
void expectFitsOrEndsElided(const QLabel *label)
{
    ASSERT_TRUE(label);
    const QFontMetrics metrics = label->fontMetrics();
    EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width())
        << label->objectName().toStdString() << " cut: " << label->text().toStdString();
}

class WindowFit : public testing::TestWithParam<FitCase>
{
protected:
    void SetUp() override
    {
        m_savedFont = QApplication::font();
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QFont font = m_savedFont;
        font.setPointSizeF(font.pointSizeF() * GetParam().fontFactor);
        QApplication::setFont(font);
    }
    void TearDown() override
    {
        QApplication::setFont(m_savedFont);
        QLocale::setDefault(m_savedLocale);
    }

    void savePicture(QWidget &window, const char *state)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        saveShot(window,
                 u"fit-%1-%2-%3.png"_s.arg(scaleTag(), QLatin1StringView(GetParam().name), QLatin1StringView(state)));
    }

    // The window and its frame lie within the screen's available area.
    static void expectOnScreen(WorkspaceWindow &window)
    {
        const QRect available = window.screen()->availableGeometry();
        EXPECT_TRUE(available.contains(window.frameGeometry()))
            << "frame " << window.frameGeometry().x() << ',' << window.frameGeometry().y() << ' '
            << window.frameGeometry().width() << "×" << window.frameGeometry().height() << " on a screen of "
            << available.width() << "×" << available.height();
    }

private:
    QFont m_savedFont;
    QLocale m_savedLocale;
};

TEST_P(WindowFit, StaysOnTheScreenWithTheWellAndAPageOfRows)
{
    const InterfaceLanguageScope language(GetParam().language);
    ASSERT_TRUE(language.installed());
    HeldModel held(makeStartupSource(QString()));
    WorkspaceWindow window(*held);
    // As the application places it at launch.
    window.resize(GetParam().firstSize);
    window.fitToScreen();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    expectOnScreen(window);

    // Scanning: the panel's texts fit or are cut at their end.
    const ScanSource photos = makeFolderSource(u"/data/Photos"_s);
    held->startScan(photos);
    ASSERT_TRUE(held.walk.waitForCalls(1));
    for (const bool organizing : {false, true}) {
        const ScanProgress progress{29'440, 218'400'000'000, 0.42, organizing,
                                    ScanVolumeUsage{412'000'000'000, 1'000'000'000'000}};
        held.walk.report(0, progress);
        ASSERT_TRUE(waitUntil([&] { return held->progress() == progress; }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto *panel = window.findChild<ScanProgressPanel *>();
        ASSERT_TRUE(panel && panel->isVisible());
        EXPECT_TRUE(window.rect().contains(rectIn(window, panel))) << "the panel leaves the window";
        auto *heading = panel->findChild<ScanProgressHeading *>();
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->shownHeading(), heading->heading()) << "the heading is cut in a panel with room";
        expectFitsOrEndsElided(panel->findChild<QLabel *>(u"scan-progress-items"_s));
        expectFitsOrEndsElided(panel->findChild<QLabel *>(u"scan-progress-bytes"_s));
        savePicture(window, organizing ? "organizing" : "scanning");
    }

    held.walk.finish(0, tenItemScan);
    ASSERT_TRUE(waitUntil([&] { return held->scan() && !held->scanID(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QTest::qWait(20);
    savePicture(window, "folder");
    expectOnScreen(window);

    // The well, whole and inside the window, below the pager.
    auto *well = window.findChild<TrashWell *>();
    ASSERT_TRUE(well && well->isVisible());
    const QRect wellRect = rectIn(window, well);
    EXPECT_TRUE(window.rect().contains(wellRect)) << "the well is cut off";
    auto *pager = window.findChild<QWidget *>(u"spectrum-pager"_s);
    ASSERT_TRUE(pager && pager->isVisible());
    const QRect pagerRect = rectIn(window, pager);
    EXPECT_TRUE(window.rect().contains(pagerRect));
    EXPECT_LE(pagerRect.bottom(), wellRect.top());

    // A whole page of rows shows above the pager; only where the screen has
    // no room for it may the rows scroll, with a bar in the panel's style.
    auto *scroll = window.findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    const QList<SpectrumRow *> rows = scroll->widget()->findChildren<SpectrumRow *>();
    int shownRows = 0;
    for (const SpectrumRow *row : rows)
        shownRows += row->isVisible() ? 1 : 0;
    EXPECT_EQ(shownRows, 8);
    const bool roomForAPage = window.minimumSize().height() < window.roomOnScreen().height();
    if (roomForAPage) {
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "the rows scroll on a screen with room";
        const QRect viewport = rectIn(window, scroll->viewport());
        for (const SpectrumRow *row : rows) {
            if (row->isVisible()) {
                EXPECT_TRUE(viewport.contains(rectIn(window, row))) << row->objectName().toStdString() << " is cut";
            }
        }
    } else {
        EXPECT_FALSE(scroll->verticalScrollBar()->styleSheet().isEmpty()) << "a scroll bar of another style";
    }
    EXPECT_GE(window.height(), window.minimumHeight());
}

// A folder on disk that holds an unreadable folder, 400 clips in a folder
// of their own, a song (until it is moved) and a document: every state the
// pictures show. Later, every other clip has grown and a render came.
enum class StateScan { first, songMoved, later };
DiskScan stateScan(const std::string &root, StateScan state = StateScan::first)
{
    ScanMaker scan(root);
    const EntryId clips = scan.folder(0, "Clips of the summer");
    const bool later = state == StateScan::later;
    for (int index = 1; index <= 400; ++index)
        scan.file(clips, "clip-" + std::to_string(index) + ".mov", 20'000 * index * (later && index % 2 ? 3 : 1),
                  FileSpectrum::video);
    if (state == StateScan::first)
        scan.file(0, "song.flac", 900'000'000, FileSpectrum::audio);
    if (later)
        scan.file(0, "render of the final cut.mkv", 2'400'000'000, FileSpectrum::video);
    scan.file(0, "notes.pdf", 300'000'000, FileSpectrum::document);
    scan.unreadFolder(0, "Locked");
    return scan.take();
}

// The unreadable folder, the count of a search that finds more than the
// list holds, the well after a move, a comparison with the previous scan
// and the alert of a failed move: each fits the window on the screen, and
// is pictured.
TEST_P(WindowFit, EveryStateFitsAndIsPictured)
{
    const InterfaceLanguageScope language(GetParam().language);
    ASSERT_TRUE(language.installed());
    // In the home folder, as the temporary folder is no place to move from.
    const QByteArray home = qgetenv("HOME");
    if (home.size() < 2)
        GTEST_SKIP() << "no home folder to make a scratch folder in";
    TemporaryTree tree(home.toStdString());
    tree.folder("Photos");
    tree.folder("Photos/Locked");
    tree.setMode("Photos/Locked", 0000);
    // The items moved are checked on disk before the (held) move is asked.
    tree.file("Photos/song.flac", 1000);
    tree.file("Photos/notes.pdf", 1000);
    const std::string root = tree.path("Photos");
    HeldModel held(makeStartupSource(QString()));
    held.trashBytes->store(66'000);
    WorkspaceWindow window(*held);
    window.resize(GetParam().firstSize);
    window.fitToScreen();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const ScanSource photos = makeFolderSource(QString::fromStdString(root));
    held.publish(photos, [root] { return stateScan(root); });
    ASSERT_TRUE(window.workspace());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QTest::qWait(20);
    SpectrumList &list = *window.workspace()->list();
    const auto expectInWindow = [&](const QWidget *widget, const char *what) {
        ASSERT_TRUE(widget && widget->isVisible()) << what << " is not shown";
        EXPECT_TRUE(window.rect().contains(rectIn(window, widget))) << what << " leaves the window";
    };

    // The unreadable folder's row, then the folder opened.
    expectInWindow(shownChild<SpectrumRow>(list, u"spectrum-row-Locked"_s), "the unreadable folder's row");
    expectInWindow(shownChild<QWidget>(list, u"skipped-note"_s), "the note of what was not counted");
    savePicture(window, "unreadable-row");
    held->openFolder(idOf(*held, u"Locked"_s));
    auto *message = shownChild<QLabel>(list, u"spectrum-empty-message"_s);
    expectInWindow(message, "the unreadable folder's message");
    savePicture(window, "unreadable-open");
    held->goUp();

    // A search that finds more than the list holds says so, whole or cut at its end.
    QLineEdit *field = nullptr;
    window.state().setShowSearch(true);
    ASSERT_TRUE(waitUntil([&] { return (field = shownChild<QLineEdit>(window, u"search-field"_s)) != nullptr; }));
    field->setFocus();
    QTest::keyClicks(field, u"clip"_s);
    ASSERT_TRUE(held.searches->waitForCalls(1));
    std::vector<EntryId> largest;
    for (EntryId id = held->scan()->entryCount() - 1; id >= 0 && largest.size() < 300; --id) {
        if (held->scan()->entry(id).nameString().startsWith(u"clip-"_s))
            largest.push_back(id);
    }
    held.searches->answer(held.searches->count() - 1, SearchMatches{largest, 400});
    ASSERT_TRUE(waitUntil([&] { return held->matches() && held->matches()->total == 400; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto *count = shownChild<QLabel>(window, u"scanned-bytes"_s);
    expectInWindow(count, "the search count");
    expectFitsOrEndsElided(count);
    savePicture(window, "search-count");
    window.state().setShowSearch(false);
    ASSERT_TRUE(waitUntil([&] { return held->query().isEmpty() && !held->matches(); }));

    // A move: the status line says so, and the well what the Trash now holds.
    held->moveEntryToTrash(idOf(*held, u"song.flac"_s));
    ASSERT_TRUE(held.moves->waitForCalls(1));
    held.moves->answer(0, movedTo(u"/trash/files/song.flac"_s));
    ASSERT_TRUE(held.walk.waitForCalls(2)) << "no refresh after the move";
    held.walk.finish(1, [root] { return stateScan(root, StateScan::songMoved); });
    auto *well = window.findChild<TrashWell *>();
    ASSERT_TRUE(well);
    ASSERT_TRUE(waitUntil([&] { return held->trashBytes().has_value() && !held->scanID(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(well->title().contains(u"66 KB"_s)) << well->title().toStdString();
    expectInWindow(well, "the well");
    expectInWindow(shownChild<QWidget>(list, u"trash-result"_s), "the status line of the move");
    // Why the disk has not gained the space yet is told whole, on more lines where it must.
    auto *freed = shownChild<QLabel>(list, u"trash-freed-note"_s);
    expectInWindow(freed, "the note of when the space comes free");
    EXPECT_GE(freed->height(), freed->heightForWidth(freed->width())) << "the note is cut";
    savePicture(window, "after-move");

    // A rescan compared with the scan before it: what grew first, with its
    // change above its size, and the folder's change since then.
    held->startScan(photos);
    ASSERT_TRUE(held.walk.waitForCalls(3));
    held.walk.finish(2, [root] { return stateScan(root, StateScan::later); });
    ASSERT_TRUE(waitUntil([&] { return !held->scanID(); }));
    held->compareWithPrevious();
    ASSERT_TRUE(waitUntil([&] { return held->comparison() && !held->pendingComparison(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto *change = shownChild<QLabel>(window, u"scanned-bytes"_s);
    expectInWindow(change, "the folder's change");
    expectFitsOrEndsElided(change);
    expectInWindow(shownChild<SpectrumRow>(list, u"spectrum-row-render of the final cut.mkv"_s), "the new render");
    savePicture(window, "comparison");
    held->leaveComparison();

    // A failed move raises its alert, on the screen.
    held->moveEntryToTrash(idOf(*held, u"notes.pdf"_s));
    ASSERT_TRUE(held.moves->waitForCalls(2));
    held.moves->answer(1, MoveOutcome(MoveToTrashFailure{std::nullopt, qt_error_string(EACCES)}));
    QMessageBox *alert = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (alert = window.noticeAlert()) && alert->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
    EXPECT_TRUE(alert->screen()->availableGeometry().contains(alert->frameGeometry())) << "the alert leaves the screen";
    savePicture(window, "notice");
    saveShot(*alert, u"fit-%1-%2-notice-alert.png"_s.arg(scaleTag(), QLatin1StringView(GetParam().name)));
    alert->close();
    tree.setMode("Photos/Locked", 0755);
}

const FitCase fitCases[] = {
    {"first-size-en", InterfaceLanguage::english, QSize(1120, 720), 1.0},
    {"first-size-zh", InterfaceLanguage::simplifiedChinese, QSize(1120, 720), 1.0},
    {"smallest-en", InterfaceLanguage::english, QSize(800, 540), 1.0},
    {"smallest-zh", InterfaceLanguage::simplifiedChinese, QSize(800, 540), 1.0},
    {"font-1.5-en", InterfaceLanguage::english, QSize(1120, 720), 1.5},
    {"font-1.5-zh", InterfaceLanguage::simplifiedChinese, QSize(1120, 720), 1.5},
};

INSTANTIATE_TEST_SUITE_P(Cases, WindowFit, testing::ValuesIn(fitCases),
                         [](const testing::TestParamInfo<FitCase> &info) {
                             std::string name = info.param.name;
                             for (char &c : name) {
                                 if (c == '-' || c == '.')
                                     c = '_';
                             }
                             return name;
                         });

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // An off-screen screen of 1600 × 1000 pixels whose windows get a frame,
    // whatever platform the environment names.
    QTemporaryDir folder;
    const QString configuration = folder.path() + u"/screen.json"_s;
    {
        QFile file(configuration);
        if (!file.open(QIODevice::WriteOnly))
            return EXIT_FAILURE;
        file.write(R"({"windowFrameMargins": true,
                       "screens": [{"name": "Fit", "x": 0, "y": 0, "width": 1600, "height": 1000,
                                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configuration));
    QApplication application(argc, argv);
    installInterfaceLanguage(InterfaceLanguage::simplifiedChinese);
    installAccessibility();
    return RUN_ALL_TESTS();
}
