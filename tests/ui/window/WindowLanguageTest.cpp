// The window in each language it speaks, through its main states: welcome,
// scanning, a folder with its list, the folder chooser and a notice. In
// English no text a person sees or hears is left in Chinese; in Chinese the
// texts are the ones the sources write. Pictures of each state are saved to
// be looked at, English texts being longer.

#include "ui/progress/ScanOverlay.h"
#include "ui/progress/ScanProgressPanel.h"
#include "ui/shared/EntryMenu.h"
#include "ui/window/FolderChooser.h"
#include "ui/window/WorkspaceWindow.h"

#include "support/InterfaceLanguageScope.h"
#include "support/MenuText.h"
#include "workspace/ModelTestSupport.h"

#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

using namespace Qt::StringLiterals;

namespace {

struct LanguageCase {
    InterfaceLanguage language;
    const char *tag; // in the pictures' names
};

void PrintTo(const LanguageCase &c, std::ostream *out)
{
    *out << c.tag;
}

// Every text of `top` and its children that a person reads or a screen
// reader speaks, with where it was found: labels and buttons, tooltips,
// placeholders, accessible names and descriptions, and the items of every
// menu, open or not.
QStringList textsOf(QWidget &top)
{
    QStringList texts;
    const auto add = [&texts](const QObject *where, const QString &text) {
        if (!text.isEmpty())
            texts << text + u"  ⟵ "_s + QLatin1StringView(where->metaObject()->className()) + u' '
                         + where->objectName();
    };
    const auto addActions = [&add](const QWidget *widget) {
        for (const QAction *action : widget->actions()) {
            add(action, action->text());
            add(action, action->toolTip());
        }
    };
    QList<QWidget *> widgets = top.findChildren<QWidget *>();
    widgets.prepend(&top);
    for (QWidget *widget : widgets) {
        if (qobject_cast<QMenu *>(widget)) {
            addActions(widget);
            continue;
        }
        if (!widget->isVisible())
            continue;
        if (widget->isWindow())
            add(widget, widget->windowTitle());
        add(widget, widget->toolTip());
        add(widget, widget->accessibleName());
        add(widget, widget->accessibleDescription());
        if (const auto *label = qobject_cast<QLabel *>(widget))
            add(widget, label->text());
        if (const auto *button = qobject_cast<QAbstractButton *>(widget))
            add(widget, button->text());
        if (const auto *field = qobject_cast<QLineEdit *>(widget))
            add(widget, field->placeholderText());
        if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget)) {
            for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Help})
                add(widget, accessible->text(kind));
        }
        addActions(widget);
    }
    return texts;
}

bool shows(const QStringList &texts, const QString &text)
{
    for (const QString &found : texts) {
        const QString shown = found.section(u"  ⟵ "_s, 0, 0);
        if (shown == text || withoutMnemonic(shown) == text)
            return true;
    }
    return false;
}

// Chinese characters and the full-width punctuation that goes with them.
const QRegularExpression chinese(u"[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"_s);

class WindowLanguage : public testing::TestWithParam<LanguageCase>
{
protected:
    void SetUp() override
    {
        // Digits as in the United States whatever the machine's locale.
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_savedLocale); }

    bool english() const { return GetParam().language == InterfaceLanguage::english; }

    // Checks the texts of `top` in the state `state`: each of `expected`
    // ({Chinese, English} pairs) is shown in the language of the test, and
    // in English nothing is left in Chinese.
    void checkTexts(QWidget &top, const char *state, std::initializer_list<std::pair<QString, QString>> expected)
    {
        SCOPED_TRACE(state);
        const QStringList texts = textsOf(top);
        for (const auto &[chineseText, englishText] : expected) {
            const QString &text = english() ? englishText : chineseText;
            EXPECT_TRUE(shows(texts, text)) << "missing: " << text.toStdString() << "\nshown:\n"
                                            << texts.join(u'\n').toStdString();
        }
        if (english()) {
            for (const QString &text : texts)
                EXPECT_FALSE(text.contains(chinese)) << "untranslated: " << text.toStdString();
        }
    }

    void savePicture(QWidget &widget, const char *state)
    {
        // Laid out for its new texts, as before painting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        saveShot(widget, u"language-%1-%2.png"_s.arg(QLatin1StringView(GetParam().tag), QLatin1StringView(state)));
    }

private:
    QLocale m_savedLocale;
};

DiskScan photosScan()
{
    ScanMaker scan("/data/Photos");
    const EntryId trips = scan.folder(0, "Trips");
    scan.file(trips, "lisbon.mov", 900'000'000, FileSpectrum::video);
    scan.file(trips, "porto.jpg", 40'000'000, FileSpectrum::image);
    const EntryId albums = scan.folder(0, "Albums");
    scan.file(albums, "cover.png", 12'000'000, FileSpectrum::image);
    scan.file(0, "holiday.mov", 600'000'000, FileSpectrum::video);
    scan.file(0, "song.flac", 30'000'000, FileSpectrum::audio);
    scan.file(0, "notes.pdf", 2'000'000, FileSpectrum::document);
    scan.file(0, "backup.zip", 80'000'000, FileSpectrum::archive);
    scan.file(0, "tool.deb", 9'000'000, FileSpectrum::application);
    scan.file(0, "main.cpp", 20'000, FileSpectrum::source);
    for (int index = 1; index <= 6; ++index)
        scan.file(0, "part" + std::to_string(index) + ".bin", 1000 * index);
    scan.file(0, "tiny", 1);
    return scan.take();
}

} // namespace

TEST_P(WindowLanguage, EveryStateSpeaksTheLanguage)
{
    const InterfaceLanguageScope language(GetParam().language);
    ASSERT_TRUE(language.installed());
    // Built after the language is chosen, as at launch: the model names its places then.
    HeldModel held(makeStartupSource(QString()));
    ShownWindow shown(*held);
    WorkspaceWindow &window = shown.window;

    checkTexts(window, "welcome",
               {{u"看见磁盘空间"_s, u"See your disk space"_s},
                {u"从工具栏左侧的扫描菜单选择磁盘或文件夹"_s,
                 u"Choose a disk or folder to scan from the menu at the left of the toolbar"_s},
                {u"系统磁盘"_s, u"System disk"_s},
                {u"选择要扫描的磁盘或文件夹"_s, u"Choose a disk or folder to scan"_s},
                {u"扫描“系统磁盘”"_s, u"Scan “System disk”"_s},
                {u"扫描个人文件夹"_s, u"Scan home folder"_s},
                {u"搜索"_s, u"Search"_s},
                {u"文件(&F)"_s, u"&File"_s},
                {u"编辑(&E)"_s, u"&Edit"_s},
                {u"选取文件夹…"_s, u"Choose folder…"_s},
                {u"返回上一级"_s, u"Go up one level"_s},
                {u"移到回收站"_s, u"Move to Trash"_s}});
    savePicture(window, "welcome");

    const ScanSource photos = makeFolderSource(u"/data/Photos"_s);
    held->startScan(photos);
    ASSERT_TRUE(held.walk.waitForCalls(1));
    const ScanProgress progress{482'113, 218'400'000'000, 0.42, false,
                                ScanVolumeUsage{412'000'000'000, 1'000'000'000'000}};
    held.walk.report(0, progress);
    ASSERT_TRUE(waitUntil([&] { return held->progress() == progress; }));
    checkTexts(window, "scanning",
               {{u"正在扫描“Photos”"_s, u"Scanning “Photos”"_s},
                {u"已读取 482,113 项"_s, u"482,113 items read"_s},
                {u"卷已用 412 GB / 1 TB"_s, u"Used on volume: 412 GB / 1 TB"_s},
                {u"取消扫描"_s, u"Cancel scan"_s},
                {u"扫描进度"_s, u"Scan progress"_s}});
    savePicture(window, "scanning");

    held.walk.finish(0, photosScan);
    ASSERT_TRUE(waitUntil([&] { return held->scan() && !held->scanID(); }));
    checkTexts(window, "folder",
               {{u"名称"_s, u"Name"_s},
                {u"计入大小"_s, u"Counted size"_s},
                {u"回收站"_s, u"Trash"_s},
                {u"下一组"_s, u"Next page"_s},
                {u"600 MB，视频"_s, u"600 MB, Video"_s},
                {u"940 MB，3 种类型 · 2 项"_s, u"940 MB, 3 types · 2 items"_s},
                {u"其他 8 项"_s, u"8 other items"_s},
                {u"重新扫描“Photos”"_s, u"Rescan “Photos”"_s}});
    savePicture(window, "folder");

    QFileDialog *chooser = showFolderChooser(*held, &window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
    // Qt's own texts follow the same language.
    checkTexts(*chooser, "folder chooser",
               {{u"选取要扫描的文件夹"_s, u"Choose a folder to scan"_s},
                {u"扫描"_s, u"Scan"_s},
                {u"取消"_s, u"Cancel"_s}});
    savePicture(*chooser, "chooser");
    chooser->reject();

    const ScanSource missing = makeFolderSource(u"/data/Missing"_s);
    held->startScan(missing);
    ASSERT_TRUE(held.walk.waitForCalls(2));
    held.walk.fail(1, ENOENT);
    ASSERT_TRUE(waitUntil([&] { return held->notice().has_value(); }));
    QMessageBox *alert = window.noticeAlert();
    ASSERT_TRUE(alert);
    checkTexts(*alert, "notice", {{u"无法扫描“Missing”"_s, u"Could not scan “Missing”"_s}, {u"好"_s, u"OK"_s}});
    savePicture(window, "notice");
    alert->accept();
}

// Every item of every menu opens from the keyboard, by a letter of its own
// within its menu: the menu bar's menus, the scan menu and an item's menu.
TEST_P(WindowLanguage, EveryMenuItemHasItsOwnMnemonic)
{
    const InterfaceLanguageScope language(GetParam().language);
    ASSERT_TRUE(language.installed());
    HeldModel held(makeStartupSource(QString()));
    ShownWindow shown(*held);
    held.publish(makeFolderSource(u"/data/Photos"_s), [] { return photosScan(); });

    QList<QMenu *> menus;
    for (QAction *title : shown.window.menuBar()->actions())
        menus << title->menu();
    auto *scanMenu = shown.window.findChild<QToolButton *>(u"scan-menu"_s);
    ASSERT_TRUE(scanMenu);
    menus << scanMenu->menu();
    EntryMenu entryMenu(*held, EntryId(held->scan()->children(0).front()));
    menus << &entryMenu;

    for (QMenu *menu : std::as_const(menus)) {
        ASSERT_TRUE(menu);
        SCOPED_TRACE(withoutMnemonic(menu->title()).toStdString());
        QSet<QChar> taken;
        for (const QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QChar key = mnemonicOf(action->text());
            EXPECT_FALSE(key.isNull()) << "no mnemonic: " << action->text().toStdString();
            EXPECT_FALSE(taken.contains(key)) << "taken twice: " << action->text().toStdString();
            taken.insert(key);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowLanguage,
                         testing::Values(LanguageCase{InterfaceLanguage::english, "en"},
                                         LanguageCase{InterfaceLanguage::simplifiedChinese, "zh"}),
                         [](const testing::TestParamInfo<LanguageCase> &info) { return std::string(info.param.tag); });
