// What changed since the last scan, as a user asks the window: scan, change
// the folder, F5, View > 与上次扫描比较, look around, leave.

#include "ui/browser/SpectrumWorkspace.h"
#include "ui/plot/VitrelPlot.h"
#include "ui/window/WorkspaceCommands.h"
#include "ui/window/WorkspaceWindow.h"

#include "support/InterfaceLanguageScope.h"
#include "support/TemporaryTree.h"
#include "workspace/ModelTestSupport.h"
#include "workspace/PlaceSources.h"

#include "WindowTestSupport.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using namespace Qt::StringLiterals;

namespace {

struct ComparisonCase {
    InterfaceLanguage language;
    const char *tag;
    QString since;      // what the caption says around the time of the earlier scan
    QString gone;       // a gone item's change
    QString menuItem;   // View > 与上次扫描比较
    QString goneReason; // why a gone item's menu can do nothing
};

class ComparisonJourney : public testing::TestWithParam<ComparisonCase>
{
};

} // namespace

TEST_P(ComparisonJourney, WhatGrewComesFirstAndWhatWentIsListedDimmed)
{
    const ComparisonCase &c = GetParam();
    const InterfaceLanguageScope language(c.language);
    ASSERT_TRUE(language.installed());
    TemporaryTree tree;
    tree.folder("place");
    tree.folder("place/logs");
    tree.file("place/logs/app.log", 100'000);
    tree.folder("place/downloads");
    tree.file("place/downloads/setup.iso", 2'000'000);
    tree.file("place/downloads/readme.txt", 8'000);
    tree.folder("place/photos");
    tree.file("place/photos/beach.jpg", 300'000);
    tree.file("place/notes.txt", 10'000);

    WorkspaceModel model(makeStartupSource(u"Test"_s));
    ShownWindow shown(model);
    WorkspaceWindow &window = shown.window;
    model.scanChosenFolder(QString::fromStdString(tree.path("place")));
    ASSERT_TRUE(waitUntil([&] { return model.scan() && !model.pendingSource(); }));
    QAction *compare = window.commands()->compareWithPrevious();
    EXPECT_FALSE(compare->isEnabled()) << "nothing to compare with before a rescan";

    // A week of use: the log grew, the download went, a cache came.
    std::filesystem::remove(tree.path("place/logs/app.log"));
    tree.file("place/logs/app.log", 900'000);
    std::filesystem::remove(tree.path("place/downloads/setup.iso"));
    tree.folder("place/cache");
    tree.file("place/cache/thumbs.db", 400'000);

    const QUuid before = model.revision();
    QTest::keyClick(&window, Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return model.revision() != before && !model.pendingSource(); }));
    ASSERT_TRUE(activateAgain(window));
    EXPECT_TRUE(compare->isEnabled());

    // The View menu offers it; the user chooses it.
    QMenu *view = window.menuBar()->findChild<QMenu *>(u"view-menu"_s);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->actions().contains(compare));
    EXPECT_EQ(compare->text(), c.menuItem);
    compare->trigger();
    ASSERT_TRUE(waitUntil([&] { return model.comparison() && !model.pendingComparison(); }));

    // Growth first, the largest first, then the losses, then what stayed.
    SpectrumList &list = *window.workspace()->list();
    ASSERT_TRUE(waitUntil([&] {
        return rowNames(list) == QStringList{u"logs"_s, u"cache"_s, u"downloads"_s, u"photos"_s, u"notes.txt"_s};
    })) << rowNames(list).join(u", "_s).toStdString();
    const SpectrumRow *logs = list.rows().first();
    EXPECT_TRUE(logs->sizeText().startsWith(u'+')) << logs->sizeText().toStdString();
    EXPECT_FALSE(logs->changedSizeText().isEmpty());
    EXPECT_TRUE(list.rows()[2]->sizeText().startsWith(QChar(0x2212))) << list.rows()[2]->sizeText().toStdString();
    EXPECT_TRUE(compare->isChecked());
    const QString caption = shownChild<QLabel>(window, u"scanned-bytes"_s)->text();
    EXPECT_TRUE(caption.contains(c.since)) << caption.toStdString();
    EXPECT_TRUE(caption.contains(QChar(0x2212))) << "the place lost more than it gained: " << caption.toStdString();
    // The fan draws what grew: the log's and the cache's growth, nothing of the loss.
    const QList<SpectrumBand> bands = window.workspace()->plot()->content().bands;
    ASSERT_FALSE(bands.isEmpty());
    EXPECT_GT(bands[0].size(), 0);
    EXPECT_EQ(bands[2].size(), 0);
    saveShot(window, u"comparison-"_s + QLatin1StringView(c.tag) + u".png"_s);

    // Into the folder that lost its download: listed as gone, dimmed, and
    // clicking it neither opens nor selects anything.
    clickAt(window, centreIn(window, list.rows()[2]));
    ASSERT_TRUE(waitUntil([&] {
        return rowNames(list) == QStringList{u"setup.iso"_s, u"readme.txt"_s};
    })) << rowNames(list).join(u", "_s).toStdString();
    SpectrumRow *goneRow = list.rows().first();
    EXPECT_TRUE(goneRow->band().isGone());
    EXPECT_EQ(goneRow->sizeText(), c.gone);
    const EntryId downloads = model.folderID();
    clickAt(window, centreIn(window, goneRow));
    QTest::qWait(50);
    EXPECT_EQ(model.folderID(), downloads);
    EXPECT_FALSE(model.selection());
    saveShot(window, u"comparison-gone-"_s + QLatin1StringView(c.tag) + u".png"_s);
    // Its menu says why nothing of it can be done.
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, centreIn(window, goneRow));
    ASSERT_TRUE(waitUntil([&] { return openMenu() != nullptr; }));
    for (QAction *action : {openMenu()->openAction(), openMenu()->moveToTrashAction()}) {
        EXPECT_FALSE(action->isEnabled());
        EXPECT_EQ(action->toolTip(), c.goneReason);
    }
    openMenu()->close();
    ASSERT_TRUE(activateAgain(window));

    // Escape leaves the comparison, at the same folder.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !model.comparison(); }));
    EXPECT_EQ(model.folderID(), downloads);
    EXPECT_EQ(rowNames(list), QStringList{u"readme.txt"_s});
    EXPECT_FALSE(compare->isChecked());

    // Its key shows it again, and again leaves it.
    ASSERT_TRUE(activateAgain(window));
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return model.comparison() && !model.pendingComparison(); }));
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return !model.comparison(); }));
}

INSTANTIATE_TEST_SUITE_P(
    BothLanguages, ComparisonJourney,
    testing::Values(ComparisonCase{InterfaceLanguage::simplifiedChinese, "zh", u"自 "_s, u"已删除"_s,
                                   u"与上次扫描比较(&P)"_s, u"这一项在较早的扫描之后已删除，不在磁盘上了。"_s},
                    ComparisonCase{InterfaceLanguage::english, "en", u" since "_s, u"Deleted"_s,
                                   u"Compare with &Previous Scan"_s,
                                   u"This item was deleted after the earlier scan: it is no longer on the disk."_s}),
    [](const testing::TestParamInfo<ComparisonCase> &info) { return std::string(info.param.tag); });
