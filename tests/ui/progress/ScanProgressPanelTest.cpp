// The scan progress panel as a person sees it while a scan runs: its texts,
// its bar, the Escape key, and what a screen reader finds.

#include "ui/progress/ScanProgressBar.h"
#include "ui/progress/ScanOverlay.h"
#include "ui/progress/ScanProgressPanel.h"

#include "workspace/ModelTestSupport.h"

#include "support/TestPaths.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

// Failures show the texts rather than their UTF-16 code units.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const ScanSource photos{u"/data/photos"_s, u"Photos"_s, u"文件夹"_s, u"folder"_s};
const ScanSource music{u"/data/music"_s, u"Music"_s, u"文件夹"_s, u"folder"_s};
const ScanSource startupDisk{u"/"_s, u"Macintosh"_s, u"启动磁盘"_s, u"internaldrive"_s};

ScanProgress folderReport(double fraction, std::int64_t items = 0, std::int64_t bytes = 0)
{
    return {items, bytes, fraction, false, std::nullopt};
}

QString accessibleText(QWidget *widget, QAccessible::Text kind)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(kind) : QString();
}

// The panel in the middle of a black window, as the dimmed window shows it,
// fed by a real model whose walk the test holds open.
class ScanProgressPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

        window = std::make_unique<QWidget>();
        QPalette black = window->palette();
        black.setColor(QPalette::Window, Qt::black);
        window->setPalette(black);
        window->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(40, 40, 40, 40);
        // Something else in the window to hold the focus, as the plot would.
        elsewhere = new QPushButton(u"elsewhere"_s, window.get());
        layout->addWidget(elsewhere, 0, Qt::AlignLeft);
        panel = new ScanProgressPanel(*held, window.get());
        layout->addWidget(panel, 0, Qt::AlignCenter);
    }

    void TearDown() override
    {
        window.reset();
        QLocale::setDefault(m_savedLocale);
    }

    void show()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Starts a scan the user asked for and returns the call of its walk.
    int startScan(const ScanSource &source)
    {
        held->startScan(source);
        const int call = m_scansStarted++;
        EXPECT_TRUE(held.walk.waitForCalls(call + 1));
        return call;
    }

    // The walk reports; the model publishes it and the panel catches up.
    void report(int call, const ScanProgress &progress)
    {
        held.walk.report(call, progress);
        ASSERT_TRUE(waitUntil([&] { return held->progress() == progress; }));
        // Lay the panel out for its new texts, as the event loop would before painting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    ScanProgressHeading *heading() const { return panel->findChild<ScanProgressHeading *>(u"scan-progress-heading"_s); }
    ScanProgressBar *bar() const { return panel->findChild<ScanProgressBar *>(u"scan-progress"_s); }
    QString itemsText() const { return panel->findChild<QLabel *>(u"scan-progress-items"_s)->text(); }
    QString bytesText() const { return panel->findChild<QLabel *>(u"scan-progress-bytes"_s)->text(); }

    HeldModel held;
    std::unique_ptr<QWidget> window;
    QPushButton *elsewhere = nullptr;
    ScanProgressPanel *panel = nullptr;

private:
    QLocale m_savedLocale;
    int m_scansStarted = 0;
};

// Sage pixels along the middle row of the bar as painted.
int sagePixelsAcross(ScanProgressBar *bar)
{
    const QImage image = bar->grab().toImage();
    const int row = image.height() / 2;
    int count = 0;
    for (int x = 0; x < image.width(); ++x) {
        // The track is white at 14 % over the dark panel, green about 57;
        // the fill is sage, green 210. Edge pixels count when over half covered.
        if (image.pixelColor(x, row).green() > (57 + 210) / 2)
            ++count;
    }
    return count;
}

} // namespace

TEST_F(ScanProgressPanelTest, PercentageIsTruncatedAndClaimsAHundredOnlyAtTheEnd)
{
    struct Case {
        double fraction;
        QString percent;
    };
    const Case cases[] = {
        {0.0, u"约 0%"_s},    {0.29, u"约 29%"_s}, {0.5, u"约 50%"_s},      {0.57, u"约 57%"_s},
        {0.678, u"约 67%"_s}, {0.99, u"约 99%"_s}, {0.999999, u"约 99%"_s}, {0.9999999999999999, u"约 99%"_s},
        {1.0, u"100%"_s},
    };
    show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fraction);
        // A new scan starts from nothing, so each case may go backwards.
        const int call = startScan(photos);
        report(call, folderReport(c.fraction));
        EXPECT_EQ(heading()->percent(), c.percent);
        EXPECT_EQ(bar()->fraction(), c.fraction);
        // A screen reader hears the percentage once, through the bar.
        EXPECT_EQ(bar()->text(), c.percent);
        EXPECT_EQ(accessibleText(bar(), QAccessible::Description), c.percent);
        EXPECT_EQ(accessibleText(bar(), QAccessible::Name), u"扫描进度"_s);
        EXPECT_FALSE(accessibleText(heading(), QAccessible::Name).contains(u'%'));
    }
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(bar());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ProgressBar);
    // Done, the value reaches the end of its range; a hair before, it does not.
    QAccessibleValueInterface *value = accessible->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->currentValue().toInt(), value->maximumValue().toInt());
    const int almost = startScan(photos);
    report(almost, folderReport(0.999999));
    EXPECT_LT(value->currentValue().toInt(), value->maximumValue().toInt());
    const int half = startScan(photos);
    report(half, folderReport(0.5));
    EXPECT_EQ(value->currentValue().toInt() * 2, value->maximumValue().toInt());
}

TEST_F(ScanProgressPanelTest, BarFillsTheFractionOfItsWidth)
{
    show();
    ASSERT_EQ(bar()->height(), 6);
    EXPECT_EQ(bar()->width(), ScanProgressPanel::panelWidth - 2 * 22);
    for (const double fraction : {0.0, 0.25, 0.42, 0.5, 0.999999, 1.0}) {
        SCOPED_TRACE(fraction);
        const int call = startScan(photos);
        report(call, folderReport(fraction));
        const double expected = fraction * bar()->width();
        EXPECT_DOUBLE_EQ(bar()->fillRect().width(), expected);
        EXPECT_EQ(bar()->fillRect().height(), 6.0);
        EXPECT_NEAR(sagePixelsAcross(bar()), expected, 1.0);
    }
}

TEST_F(ScanProgressPanelTest, CountsItemsWithTheLocalesGrouping)
{
    show();
    const int call = startScan(photos);
    EXPECT_EQ(itemsText(), u"已读取 0 项"_s);
    report(call, folderReport(0.1, 1234));
    EXPECT_EQ(itemsText(), u"已读取 1,234 项"_s);

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    report(call, folderReport(0.2, 1234567));
    EXPECT_EQ(itemsText(), u"已读取 1.234.567 项"_s);
}

TEST_F(ScanProgressPanelTest, BytesLineShowsFilesCountedOrTheVolumesSpace)
{
    struct Case {
        const char *what;
        ScanProgress progress;
        QString text;
    };
    const Case cases[] = {
        {"nothing counted yet", folderReport(0.0, 0, 0), u"文件计入 0 KB"_s},
        {"a folder", folderReport(0.3, 10, 1'234'000), u"文件计入 1.2 MB"_s},
        {"a volume",
         {10, 1'234'000, 0.3, false, ScanVolumeUsage{412'000'000'000, 1'000'000'000'000}},
         u"卷已用 412 GB / 1 TB"_s},
        {"an empty volume", {0, 0, 0.0, false, ScanVolumeUsage{0, 500'000'000'000}}, u"卷已用 0 KB / 500 GB"_s},
    };
    show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int call = startScan(photos);
        report(call, c.progress);
        EXPECT_EQ(bytesText(), c.text);
    }
}

TEST_F(ScanProgressPanelTest, HeadingNamesTheSourceUntilTheResultsAreOrganised)
{
    show();
    const int first = startScan(photos);
    EXPECT_EQ(heading()->heading(), u"正在扫描“Photos”"_s);
    EXPECT_EQ(heading()->shownHeading(), u"正在扫描“Photos”"_s);
    EXPECT_EQ(accessibleText(heading(), QAccessible::Name), u"正在扫描“Photos”"_s);

    // Another scan replaces the first: the panel follows the pending source.
    held.walk.finish(first, [] { return ScanMaker("/data/photos").take(); });
    const int call = startScan(music);
    EXPECT_EQ(heading()->heading(), u"正在扫描“Music”"_s);
    EXPECT_EQ(heading()->percent(), u"约 0%"_s);

    report(call, {5000, 1'000'000, 0.97, true, std::nullopt});
    EXPECT_EQ(heading()->heading(), u"正在整理扫描结果"_s);
    EXPECT_EQ(accessibleText(heading(), QAccessible::Name), u"正在整理扫描结果"_s);
    EXPECT_EQ(heading()->percent(), u"约 97%"_s);
}

TEST_F(ScanProgressPanelTest, ALongNameIsCutAtItsEndAndKeepsThePercentageInside)
{
    const QString longName = u"Ein sehr langer Ordnername, der niemals in eine Zeile passt, "
                             "mit noch mehr Worten am Ende des Namens"_s;
    const ScanSource deep{u"/data/deep"_s, longName, u"文件夹"_s, u"folder"_s};
    show();
    const int call = startScan(deep);
    report(call, folderReport(0.42));
    EXPECT_EQ(panel->width(), ScanProgressPanel::panelWidth);

    const QString shown = heading()->shownHeading();
    EXPECT_TRUE(shown.startsWith(u"正在扫描“Ein"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(u'…')) << shown.toStdString();
    // The full heading is still what a screen reader reads.
    EXPECT_EQ(accessibleText(heading(), QAccessible::Name), u"正在扫描“"_s + longName + u"”"_s);

    const QRect percent(heading()->mapTo(panel, heading()->percentRect().topLeft()), heading()->percentRect().size());
    const QRect inside = panel->rect().marginsRemoved({22, 22, 22, 22});
    EXPECT_TRUE(inside.contains(percent))
        << "percent at " << percent.x() << "," << percent.y() << " " << percent.width() << "x" << percent.height();
    QFont percentFont = heading()->font();
    percentFont.setPixelSize(16);
    percentFont.setWeight(QFont::DemiBold);
    EXPECT_GE(heading()->percentRect().width(), QFontMetrics(percentFont).horizontalAdvance(u"约 42%"_s));
    EXPECT_LE(heading()->headingRect().right() + 16, heading()->percentRect().left());

    panel->grab().save(outputPath(u"scan_progress_long_name.png"_s));
}

TEST_F(ScanProgressPanelTest, EscapeCancelsTheScanWhileThePanelIsShown)
{
    show();
    const int call = startScan(photos);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    elsewhere->setFocus();

    // Hidden, the panel leaves Escape to others.
    panel->hide();
    QTest::keyClick(elsewhere, Qt::Key_Escape);
    EXPECT_EQ(held->pendingSource(), photos);
    EXPECT_FALSE(held.walk.wasStopped(call));

    panel->show();
    QTest::keyClick(elsewhere, Qt::Key_Escape);
    EXPECT_FALSE(held->pendingSource());
    EXPECT_TRUE(held.walk.wasStopped(call));
}

TEST_F(ScanProgressPanelTest, TheCancelButtonCancelsTheScan)
{
    show();
    const int call = startScan(photos);
    auto *cancel = panel->findChild<QPushButton *>(u"cancel-scan"_s);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), u"取消扫描"_s);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(held->pendingSource());
    EXPECT_TRUE(held.walk.wasStopped(call));
}

TEST_F(ScanProgressPanelTest, Pictures)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    show();
    const int call = startScan(startupDisk);
    report(call, {482'113, 218'400'000'000, 0.42, false, ScanVolumeUsage{412'000'000'000, 1'000'000'000'000}});
    EXPECT_EQ(heading()->percent(), u"约 42%"_s);
    EXPECT_EQ(itemsText(), u"已读取 482,113 项"_s);
    EXPECT_TRUE(window->grab().save(outputPath(u"scan_progress_scanning.png"_s)));

    report(call, {1'204'551, 230'000'000'000, 0.97, true, ScanVolumeUsage{412'000'000'000, 1'000'000'000'000}});
    EXPECT_TRUE(window->grab().save(outputPath(u"scan_progress_organising.png"_s)));
}

// A folder within a volume gives no basis for a share done (29,440 items
// read, and how many are left is unknown): the panel shows the counts, no
// percentage, and a bar that only says work goes on. A walk of a whole
// volume has one, and shows it again.
TEST_F(ScanProgressPanelTest, WithoutABasisShowsTheCountsAndNoPercentage)
{
    show();
    const int call = startScan(photos);
    ScanProgress unknown{29'440, 5'000'000'000, 0.0, false, std::nullopt, false};
    report(call, unknown);
    EXPECT_TRUE(heading()->percent().isEmpty());
    EXPECT_EQ(heading()->shownHeading(), heading()->heading());
    EXPECT_FALSE(heading()->heading().contains(u'%'));
    EXPECT_TRUE(bar()->isBusy());
    EXPECT_FALSE(bar()->text().contains(u'%'));
    EXPECT_EQ(itemsText(), u"已读取 29,440 项"_s);
    const QRectF sweep = bar()->fillRect();
    EXPECT_GT(sweep.width(), 0.0);
    EXPECT_LT(sweep.width(), bar()->width());
    panel->grab().save(outputPath(u"scan_progress_without_basis.png"_s));

    unknown.organizing = true;
    report(call, unknown);
    EXPECT_TRUE(heading()->percent().isEmpty());
    EXPECT_TRUE(bar()->isBusy());

    report(call, {29'500, 5'000'000'000, 0.97, true, std::nullopt, true});
    EXPECT_EQ(heading()->percent(), u"约 97%"_s);
    EXPECT_FALSE(bar()->isBusy());
    EXPECT_EQ(bar()->fraction(), 0.97);
}

// A comparison with a scan file shows the reading of the file as a scan's
// progress, and its cancel stops the comparison as it stops a scan.
TEST_F(ScanProgressPanelTest, AComparisonShowsTheReadingOfItsFileAndCancelsLikeAScan)
{
    show();
    const int first = startScan(photos);
    held.walk.finish(first, [] { return ScanMaker("/data/photos").take(); });
    ASSERT_TRUE(waitUntil([&] { return held->scan() && !held->pendingSource(); }));
    EXPECT_FALSE(ScanOverlay::isWanted(*held));

    held->compareWithScanFile(u"/data/photos-june.json"_s);
    ASSERT_TRUE(held.walk.waitForCalls(2));
    EXPECT_TRUE(ScanOverlay::isWanted(*held));
    EXPECT_TRUE(held->isBusy());
    EXPECT_EQ(heading()->heading(), u"正在读取“photos-june.json”"_s);
    held.walk.report(1, {2000, 500'000, 0.4, false, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return held->progress().fraction == 0.4; }));
    EXPECT_EQ(heading()->percent(), u"约 40%"_s);

    panel->findChild<QPushButton *>(u"cancel-scan"_s)->click();
    EXPECT_FALSE(held->pendingComparison());
    EXPECT_FALSE(ScanOverlay::isWanted(*held));
    EXPECT_FALSE(held->comparison());
}
