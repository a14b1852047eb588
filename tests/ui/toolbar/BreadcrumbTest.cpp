// The breadcrumb bar as a person uses it, against a real model with its
// background services held: the width budget, the ways a long path folds
// away, the row that shortens the crumbs, and where each crumb goes.

#include "ui/toolbar/BreadcrumbBar.h"
#include "ui/toolbar/BreadcrumbRow.h"
#include "ui/shared/WindowState.h"

#include "workspace/ModelTestSupport.h"

#include "support/TestPaths.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Readable failures.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// --- The budget and the variants.

TEST(BreadcrumbBudgetTest, FollowsTheWindowTheDiskLabelAndTheSearchField)
{
    struct Case {
        int windowWidth;
        bool showSearch;
        int budget;
    };
    const Case cases[] = {
        {1200, false, 600},                                      // capped
        {800, false, 447},  {800, true, 271}, {953, false, 600}, // exactly the cap
        {529, true, 0},                                          // exactly nothing left
        {400, true, 0},                                          // never negative
        {353, false, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(breadcrumbBudget(c.windowWidth, 112, 156, c.showSearch), c.budget)
            << c.windowWidth << (c.showSearch ? " with search" : "");
}

TEST(BreadcrumbVariantsTest, FoldTheMiddleOfLongPaths)
{
    using Ids = std::vector<EntryId>;
    struct Case {
        Ids path;
        std::vector<BreadcrumbVariant> variants;
    };
    const Case cases[] = {
        {{0}, {{{0}, {}, false}, {{0}, {}, true}}},
        {{0, 4, 9}, {{{0, 4, 9}, {}, false}, {{0, 4, 9}, {}, true}}},
        // Four: the second folds away only in the last variant.
        {{0, 4, 9, 12}, {{{0, 4, 9, 12}, {}, false}, {{0, 9, 12}, {4}, true}}},
        {{0, 1, 2, 3, 4}, {{{0, 1, 2, 3, 4}, {}, false}, {{0, 2, 3, 4}, {1}, false}, {{0, 3, 4}, {1, 2}, true}}},
        {{0, 1, 2, 3, 4, 5},
         {{{0, 1, 2, 3, 4, 5}, {}, false}, {{0, 3, 4, 5}, {1, 2}, false}, {{0, 4, 5}, {1, 2, 3}, true}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(breadcrumbVariants(c.path), c.variants) << c.path.size() << " ids";
}

// --- The row.

// A stand-in with a fixed ideal size.
class Block : public QWidget
{
public:
    Block(QSize ideal, QWidget *parent)
        : QWidget(parent)
        , m_ideal(ideal)
    {
    }
    QSize sizeHint() const override { return m_ideal; }

private:
    QSize m_ideal;
};

class BreadcrumbRowTest : public testing::Test
{
protected:
    // Adds items of (width, priority), all 10 high except where given.
    void build(std::initializer_list<std::pair<int, int>> items, int height = 10)
    {
        for (const auto &[width, priority] : items) {
            auto *block = new Block(QSize(width, height), &host);
            row->addWidget(block, priority);
            blocks.append(block);
        }
    }
    QList<int> widths(std::optional<int> offered) const
    {
        QList<int> result;
        for (const QSize &size : row->itemSizes(offered))
            result.append(size.width());
        return result;
    }
    QList<int> placedWidths() const
    {
        QList<int> result;
        for (const QWidget *block : blocks)
            result.append(block->width());
        return result;
    }

    QWidget host;
    BreadcrumbRow *row = new BreadcrumbRow(7, &host);
    QList<QWidget *> blocks;
};

// root crumb, chevron, menu, chevron, crumb, chevron, current folder
constexpr std::initializer_list<std::pair<int, int>> collapsedPath = {{100, 1}, {8, 0}, {18, 0}, {8, 0},
                                                                      {120, 1}, {8, 0}, {200, 2}};

TEST_F(BreadcrumbRowTest, KeepsIdealSizesWhenEverythingFits)
{
    build(collapsedPath);
    const QList<int> ideal = {100, 8, 18, 8, 120, 8, 200};
    EXPECT_EQ(widths(std::nullopt), ideal);
    EXPECT_EQ(widths(504), ideal); // 462 wide plus six gaps of 7: exactly enough
    EXPECT_EQ(row->sizeHint(), QSize(504, 10));
    EXPECT_EQ(row->rowSize(2000), QSize(504, 10));
}

TEST_F(BreadcrumbRowTest, ShortensCrumbsAndGivesTheCurrentFolderWhatRemains)
{
    build(collapsedPath);
    struct Case {
        int offered;
        QList<int> widths;
    };
    // Fixed: six gaps and three chevrons and the menu, 84. Of 300 that leaves
    // 216; a crumb may take 23 % of it, 49, and the current folder the rest.
    // Offered less than the fixed items, every crumb gets nothing.
    const Case cases[] = {
        {503, {99, 8, 18, 8, 120, 8, 200}}, {300, {49, 8, 18, 8, 49, 8, 118}}, {84, {0, 8, 18, 8, 0, 8, 0}},
        {50, {0, 8, 18, 8, 0, 8, 0}},       {0, {0, 8, 18, 8, 0, 8, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(widths(c.offered), c.widths) << "offered " << c.offered;
    // One short of the ideal 504: the room is 419, the crumbs' cap 96; the 27
    // the current folder leaves go to the nearest crumb first (24), then the
    // root's (3).
    EXPECT_EQ(row->rowSize(300).width(), 300);
    EXPECT_EQ(row->rowSize(50).width(), 84);
    EXPECT_EQ(row->minimumSize(), QSize(84, 10));
}

TEST_F(BreadcrumbRowTest, HandsRoomTheCurrentFolderLeavesToTheNearestCrumbsFirst)
{
    // A short current folder: 58 of the 118 it could have go back, all to the
    // crumb beside it, none to the root's.
    build({{100, 1}, {8, 0}, {18, 0}, {8, 0}, {120, 1}, {8, 0}, {60, 2}});
    EXPECT_EQ(widths(300), QList<int>({49, 8, 18, 8, 107, 8, 60}));
    // More than the nearest crumb can take spills over to the one before.
    EXPECT_EQ(widths(340), QList<int>({76, 8, 18, 8, 120, 8, 60}));
}

TEST_F(BreadcrumbRowTest, LeavesItemsOfOtherPrioritiesAlone)
{
    // Without a current folder the crumbs stay at their caps; an item of
    // priority 3 keeps its width and is not counted among the fixed.
    build({{100, 1}, {30, 3}, {8, 0}, {120, 1}});
    // gaps 21 + chevron 8 = 29 fixed; of 150, 121 remain, cap 27.
    EXPECT_EQ(widths(150), QList<int>({27, 30, 8, 27}));
}

TEST_F(BreadcrumbRowTest, PlacesItemsInOrderCentredOnTheRow)
{
    build({{100, 1}, {8, 0}}, 10);
    auto *tall = new Block(QSize(200, 20), &host);
    row->addWidget(tall, 2);
    blocks.append(tall);
    // Room 300 − 14 gaps − 8 = 278: cap 63 for the crumb, 200 for the current
    // folder, and the 15 it leaves back to the crumb.
    row->setGeometry(QRect(5, 40, 300, 30));
    EXPECT_EQ(blocks[0]->geometry(), QRect(5, 50, 78, 10));
    EXPECT_EQ(blocks[1]->geometry(), QRect(90, 50, 8, 10));
    EXPECT_EQ(blocks[2]->geometry(), QRect(105, 45, 200, 20));
    // Nothing fits: the chevron keeps its place and width, the crumbs vanish.
    row->setGeometry(QRect(0, 0, 10, 20));
    EXPECT_EQ(placedWidths(), QList<int>({0, 8, 0}));
}

// --- The bar on a real model.

// root ─ Clients ─ Orvella ─ Sources ─ Widgets ─ Breadcrumbs ─ notes.txt
//      ├ Other
//      └ R&D ─ <b>draft</b> ─ Deeper ─ Deepest
struct Tree {
    EntryId clients = 0, orvella = 0, sources = 0, widgets = 0, breadcrumbs = 0, other = 0, rnd = 0, draft = 0,
            deepest = 0;
};

DiskScan makeTree(Tree &tree)
{
    ScanMaker scan;
    tree.clients = scan.folder(0, "Clients", 4096);
    tree.orvella = scan.folder(tree.clients, "Orvella", 4096);
    tree.sources = scan.folder(tree.orvella, "Sources", 4096);
    tree.widgets = scan.folder(tree.sources, "Widgets", 4096);
    tree.breadcrumbs = scan.folder(tree.widgets, "Breadcrumbs", 4096);
    scan.file(tree.breadcrumbs, "notes.txt", 8192, FileSpectrum::document);
    tree.other = scan.folder(0, "Other", 4096);
    tree.rnd = scan.folder(0, "R&D", 4096);
    tree.draft = scan.folder(tree.rnd, "<b>draft</b>", 4096);
    tree.deepest = scan.folder(scan.folder(tree.draft, "Deeper", 4096), "Deepest", 4096);
    return scan.take();
}

class BreadcrumbBarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        held.publish(place, [this] { return makeTree(tree); });
        ASSERT_TRUE(held->scan());

        QPalette black = window.palette();
        black.setColor(QPalette::Window, Qt::black);
        window.setPalette(black);
        window.setAutoFillBackground(true);
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(12, 8, 12, 8);
        bar = new BreadcrumbBar(*held, windowState, &window);
        layout->addWidget(bar);
        layout->addStretch();
        setWindowWidth(1200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void setWindowWidth(int width)
    {
        windowState.setWindowWidth(width);
        window.resize(width, 40);
        settle();
    }

    void open(EntryId id)
    {
        held->openFolder(id);
        ASSERT_EQ(held->folderID(), id);
        settle();
    }

    // Deletes the row that was replaced and lays the bar out, as the next
    // turns of the event loop would.
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Names of the crumbs shown, in order; the overflow menu as "…".
    QStringList shownCrumbs() const
    {
        QList<QWidget *> items;
        for (QWidget *child : bar->findChildren<QWidget *>()) {
            if (child->isVisible()
                && (child->objectName().startsWith(u"spectrum-crumb-"_s)
                    || child->objectName() == u"spectrum-current-folder"_s
                    || child->objectName() == u"spectrum-path-overflow"_s))
                items.append(child);
        }
        std::sort(items.begin(), items.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        QStringList names;
        for (QWidget *item : items)
            names.append(item->objectName() == u"spectrum-path-overflow"_s ? u"…"_s : item->accessibleName());
        return names;
    }

    QAbstractButton *crumb(const QString &name) const
    {
        return bar->findChild<QAbstractButton *>(u"spectrum-crumb-"_s + name);
    }
    QWidget *currentFolder() const { return bar->findChild<QWidget *>(u"spectrum-current-folder"_s); }
    QToolButton *overflow() const { return bar->findChild<QToolButton *>(u"spectrum-path-overflow"_s); }
    QStringList overflowTitles() const
    {
        QStringList titles;
        for (const QAction *action : overflow()->menu()->actions())
            titles.append(action->text());
        return titles;
    }

    void save(const QString &name) { window.grab().save(outputPath(name)); }

    const ScanSource place = makeFolderSource(u"/data/root"_s);
    Tree tree;
    HeldModel held;
    WindowState windowState;
    QWidget window;
    BreadcrumbBar *bar = nullptr;
};

TEST_F(BreadcrumbBarTest, ShowsThePathWithTheCurrentFolderAsText)
{
    EXPECT_EQ(shownCrumbs(), QStringList({u"root"_s}));
    open(tree.breadcrumbs);
    EXPECT_EQ(shownCrumbs(),
              QStringList({u"root"_s, u"Clients"_s, u"Orvella"_s, u"Sources"_s, u"Widgets"_s, u"Breadcrumbs"_s}));
    // The current folder is plain text: nothing to press, read as text.
    QWidget *current = currentFolder();
    ASSERT_TRUE(current);
    EXPECT_FALSE(qobject_cast<QAbstractButton *>(current));
    EXPECT_EQ(current->toolTip(), u"Breadcrumbs"_s);
    QAccessibleInterface *text = QAccessible::queryAccessibleInterface(current);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->role(), QAccessible::StaticText);
    EXPECT_EQ(text->text(QAccessible::Name), u"Breadcrumbs"_s);
    EXPECT_FALSE(crumb(u"Breadcrumbs"_s));
    EXPECT_TRUE(crumb(u"root"_s));
    EXPECT_LE(bar->width(), 600);
    // With room to spare no name is shortened. A crumb keeps two points on
    // either side of its name for the focus ring.
    for (const QString &name : {u"root"_s, u"Clients"_s, u"Orvella"_s, u"Sources"_s, u"Widgets"_s}) {
        const QAbstractButton *shown = crumb(name);
        EXPECT_EQ(shown->fontMetrics().elidedText(name, Qt::ElideMiddle, shown->width() - 4), name);
    }
    EXPECT_EQ(current->fontMetrics().elidedText(u"Breadcrumbs"_s, Qt::ElideMiddle, current->width() - 4),
              u"Breadcrumbs"_s);
    save(u"breadcrumbs-wide.png"_s);
}

TEST_F(BreadcrumbBarTest, ACrumbGoesToItsFolderAndTheParentsCrumbGoesUp)
{
    open(tree.breadcrumbs);
    // Any folder above but the parent opens directly: nothing highlighted.
    QTest::mouseClick(crumb(u"Orvella"_s), Qt::LeftButton);
    EXPECT_EQ(held->folderID(), tree.orvella);
    EXPECT_EQ(held->selection(), std::nullopt);
    settle();
    EXPECT_EQ(shownCrumbs(), QStringList({u"root"_s, u"Clients"_s, u"Orvella"_s}));

    // The parent goes up, highlighting the folder just left.
    QTest::mouseClick(crumb(u"Clients"_s), Qt::LeftButton);
    EXPECT_EQ(held->folderID(), tree.clients);
    EXPECT_EQ(held->selection(), tree.orvella);
    settle();

    // From the keyboard too.
    crumb(u"root"_s)->setFocus();
    QTest::keyClick(crumb(u"root"_s), Qt::Key_Space);
    EXPECT_EQ(held->folderID(), 0);
    EXPECT_EQ(held->selection(), tree.clients);
}

TEST_F(BreadcrumbBarTest, FoldsFourFoldersIntoTheOverflowMenuWhenNarrow)
{
    open(tree.sources);
    EXPECT_EQ(shownCrumbs(), QStringList({u"root"_s, u"Clients"_s, u"Orvella"_s, u"Sources"_s}));
    EXPECT_FALSE(overflow());

    // Too narrow for all four: root › … › Orvella › Sources.
    setWindowWidth(353 + 200);
    EXPECT_EQ(shownCrumbs(), QStringList({u"root"_s, u"…"_s, u"Orvella"_s, u"Sources"_s}));
    ASSERT_TRUE(overflow());
    EXPECT_EQ(overflow()->accessibleName(), u"更多上级路径"_s);
    EXPECT_EQ(overflowTitles(), QStringList({u"Clients"_s}));
    EXPECT_LE(bar->width(), 200);
    save(u"breadcrumbs-narrow.png"_s);

    // Choosing a folded folder opens it.
    overflow()->menu()->actions().first()->trigger();
    EXPECT_EQ(held->folderID(), tree.clients);
    EXPECT_EQ(held->selection(), std::nullopt);
}

TEST_F(BreadcrumbBarTest, FoldsSixFoldersInTwoStepsAsTheWindowNarrows)
{
    open(tree.breadcrumbs);
    const QStringList full = {u"root"_s, u"Clients"_s, u"Orvella"_s, u"Sources"_s, u"Widgets"_s, u"Breadcrumbs"_s};
    const QStringList threeKept = {u"root"_s, u"…"_s, u"Sources"_s, u"Widgets"_s, u"Breadcrumbs"_s};
    const QStringList twoKept = {u"root"_s, u"…"_s, u"Widgets"_s, u"Breadcrumbs"_s};

    QList<QStringList> seen;
    QList<QStringList> menus;
    for (int width = 1200; width >= 353; width -= 5) {
        setWindowWidth(width);
        ASSERT_LE(bar->width(), bar->budget()) << "window " << width;
        if (seen.isEmpty() || seen.last() != shownCrumbs()) {
            seen.append(shownCrumbs());
            menus.append(overflow() ? overflowTitles() : QStringList());
        }
    }
    EXPECT_EQ(seen, QList<QStringList>({full, threeKept, twoKept}));
    EXPECT_EQ(menus,
              QList<QStringList>({{}, {u"Clients"_s, u"Orvella"_s}, {u"Clients"_s, u"Orvella"_s, u"Sources"_s}}));

    // Narrower than the two kept crumbs want, the names are shortened, and
    // with no room at all every crumb, the current folder's too, is gone.
    setWindowWidth(353 + 160);
    EXPECT_LT(crumb(u"Widgets"_s)->width(), crumb(u"Widgets"_s)->sizeHint().width());
    EXPECT_GT(currentFolder()->width(), crumb(u"Widgets"_s)->width());
    save(u"breadcrumbs-shortened.png"_s);
    setWindowWidth(353);
    EXPECT_EQ(crumb(u"root"_s)->width(), 0);
    EXPECT_EQ(crumb(u"Widgets"_s)->width(), 0);
    EXPECT_EQ(currentFolder()->width(), 0);
}

TEST_F(BreadcrumbBarTest, DuringASearchTheCurrentFolderIsAButtonThatLeavesIt)
{
    open(tree.widgets);
    held->setQuery(u"notes"_s);
    settle();
    EXPECT_FALSE(currentFolder());
    QAbstractButton *current = crumb(u"Widgets"_s);
    ASSERT_TRUE(current);
    // Outside a search this would go up; during one, the parent's crumb opens it.
    QTest::mouseClick(crumb(u"Sources"_s), Qt::LeftButton);
    EXPECT_EQ(held->folderID(), tree.sources);
    EXPECT_EQ(held->query(), QString());
    EXPECT_EQ(held->selection(), std::nullopt);
    open(tree.widgets);

    held->setQuery(u"notes"_s);
    settle();
    QTest::mouseClick(crumb(u"Widgets"_s), Qt::LeftButton);
    EXPECT_EQ(held->folderID(), tree.widgets);
    EXPECT_EQ(held->query(), QString());
    settle();
    EXPECT_TRUE(currentFolder());
}

TEST_F(BreadcrumbBarTest, NothingCanBeUsedWhileBusy)
{
    open(tree.breadcrumbs);
    setWindowWidth(353 + 200);
    ASSERT_TRUE(overflow());
    held->startScan(place);
    ASSERT_TRUE(held->isBusy());
    settle();
    EXPECT_FALSE(crumb(u"root"_s)->isEnabled());
    EXPECT_FALSE(crumb(u"Widgets"_s)->isEnabled());
    EXPECT_FALSE(overflow()->isEnabled());
    EXPECT_TRUE(currentFolder()->isEnabled());
    QTest::mouseClick(crumb(u"Widgets"_s), Qt::LeftButton);
    EXPECT_EQ(held->folderID(), tree.breadcrumbs);

    held->cancelScan();
    settle();
    EXPECT_TRUE(crumb(u"Widgets"_s)->isEnabled());
    EXPECT_TRUE(overflow()->isEnabled());
}

TEST_F(BreadcrumbBarTest, ShowsNamesAsTheyAreSpelt)
{
    const QString rnd = u"R&D"_s;
    const QString draft = u"<b>draft</b>"_s;
    open(tree.draft);
    EXPECT_EQ(shownCrumbs(), QStringList({u"root"_s, rnd, draft}));
    // An "&" stays a character: no keyboard shortcut comes of it.
    ASSERT_TRUE(crumb(rnd));
    EXPECT_TRUE(crumb(rnd)->shortcut().isEmpty());
    // A name that looks like markup is shown as written in its tooltip.
    QTextDocument tip;
    tip.setHtml(currentFolder()->toolTip());
    EXPECT_EQ(tip.toPlainText().trimmed(), draft);

    // In the overflow menu too: the "&" is no mnemonic there either.
    open(tree.deepest);
    setWindowWidth(353 + 120);
    ASSERT_TRUE(overflow());
    const QList<QAction *> items = overflow()->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(QKeySequence::mnemonic(items[0]->text()).isEmpty());
    EXPECT_EQ(QString(items[0]->text()).replace(u"&&"_s, u"&"_s), rnd);
    EXPECT_EQ(items[1]->text(), draft);
    items[0]->trigger();
    EXPECT_EQ(held->folderID(), tree.rnd);
}

} // namespace
