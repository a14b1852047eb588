// The text styles follow the desktop's font size: at the size Qt gives an
// application whose desktop asks for none they are the design's sizes, and
// a larger desktop font makes all of them larger by the same factor, in
// panels already on screen too.

#include "ui/common/PanelStyle.h"
#include "ui/plot/PlotTitleBlock.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace PanelStyle;

namespace {

struct Design {
    TextStyle style;
    const char *name;
    int pixelSize;
    QFont::Weight weight;
};

// The design's sizes and weights, as the panels used them before they had
// a theme.
const Design designs[] = {
    {TextStyle::largeTitle, "largeTitle", 27, QFont::DemiBold},
    {TextStyle::figure, "figure", 25, QFont::Medium},
    {TextStyle::percentage, "percentage", 16, QFont::DemiBold},
    {TextStyle::headline, "headline", 13, QFont::DemiBold},
    {TextStyle::body, "body", 13, QFont::Normal},
    {TextStyle::entryName, "entryName", 13, QFont::Medium},
    {TextStyle::label, "label", 12, QFont::Normal},
    {TextStyle::strongLabel, "strongLabel", 12, QFont::DemiBold},
    {TextStyle::scopeTitle, "scopeTitle", 12, QFont::Medium},
    {TextStyle::caption, "caption", 11, QFont::Normal},
    {TextStyle::columnHeading, "columnHeading", 11, QFont::DemiBold},
    {TextStyle::footnote, "footnote", 10, QFont::Normal},
};

// Sets the application font for one test and puts the previous one back.
class ApplicationFont : public testing::Test
{
protected:
    void SetUp() override { m_saved = QApplication::font(); }
    void TearDown() override { QApplication::setFont(m_saved); }

    static void setPointSize(qreal points)
    {
        QFont font = QApplication::font();
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }

private:
    QFont m_saved;
};

} // namespace

TEST_F(ApplicationFont, TheDefaultSizeGivesTheDesignsSizes)
{
    // Qt's application font when the desktop sets none, as on this one.
    setPointSize(9);
    EXPECT_EQ(fontScale(), 1.0);
    for (const Design &design : designs) {
        SCOPED_TRACE(design.name);
        const QFont font = textFont(design.style);
        EXPECT_EQ(font.pixelSize(), design.pixelSize);
        EXPECT_EQ(font.weight(), design.weight);
        EXPECT_EQ(font.family(), QApplication::font().family());
    }
}

TEST_F(ApplicationFont, ALargerDesktopFontGrowsEveryStyleAlike)
{
    struct Case {
        const char *what;
        qreal points;
        int pixels; // instead of points when positive
        qreal scale;
    };
    const Case cases[] = {
        {"half as large again", 13.5, 0, 1.5},
        {"twice as large", 18, 0, 2.0},
        {"smaller", 7.5, 0, 7.5 / 9},
        // 18 pixels are 13.5 points at the 96 dots per inch of the test screen.
        {"given in pixels", 0, 18, 1.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFont font = QApplication::font();
        if (c.pixels > 0)
            font.setPixelSize(c.pixels);
        else
            font.setPointSizeF(c.points);
        QApplication::setFont(font);
        EXPECT_NEAR(fontScale(), c.scale, 1e-9);
        for (const Design &design : designs) {
            SCOPED_TRACE(design.name);
            const QFont styled = textFont(design.style);
            EXPECT_EQ(styled.pixelSize(), std::lround(design.pixelSize * c.scale));
            EXPECT_EQ(styled.weight(), design.weight);
        }
    }
}

TEST_F(ApplicationFont, PanelsOnScreenFollowAChangeOfTheDesktopFont)
{
    setPointSize(9);
    QWidget window;
    auto *block = new PlotTitleBlock(&window);
    block->setTexts(u"Photos"_s, u"1.2 GB"_s, u"其中 3 项无法读取"_s);
    window.show();
    auto *title = block->findChild<QLabel *>(u"spectrum-scope-title"_s);
    auto *figure = block->findChild<QLabel *>(u"scanned-bytes"_s);
    auto *note = block->findChild<QLabel *>(u"spectrum-caption-note"_s);
    ASSERT_TRUE(title && figure && note);
    EXPECT_EQ(title->font().pixelSize(), 12);
    EXPECT_EQ(figure->font().pixelSize(), 25);
    EXPECT_EQ(note->font().pixelSize(), 11);
    const int smallHeight = figure->sizeHint().height();

    setPointSize(13.5);
    EXPECT_EQ(title->font().pixelSize(), 18);
    EXPECT_EQ(figure->font().pixelSize(), 38);
    EXPECT_EQ(note->font().pixelSize(), 17);
    EXPECT_EQ(figure->font().weight(), QFont::Medium);
    EXPECT_GT(figure->sizeHint().height(), smallHeight);

    // And back.
    setPointSize(9);
    EXPECT_EQ(figure->font().pixelSize(), 25);
}
