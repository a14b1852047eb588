// Figures that keep their places as they change, in GNOME's interface font,
// whose 1 is narrower than its 8.

#include "ui/plot/TabularLabel.h"

#include "spectrum/TabularFigures.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

class TabularText : public testing::Test
{
protected:
    void SetUp() override
    {
        font = QFont(u"Cantarell"_s);
        font.setPixelSize(25);
        ASSERT_EQ(QFontInfo(font).family(), u"Cantarell"_s) << "scripts/packages.txt installs fonts-cantarell";
        const QFontMetricsF metrics(font);
        ASSERT_NE(metrics.horizontalAdvance(u"1,111"_s), metrics.horizontalAdvance(u"8,888"_s))
            << "the font's digits should differ in width for this test to mean something";
    }

    // The left edge of the ink of `text` drawn right-aligned, as sizes are.
    std::optional<int> leftEdgeOf(const QString &text) const
    {
        QImage image(300, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::white);
            drawTabularText(painter, QRectF(0, 0, 280, 40), Qt::AlignRight | Qt::AlignVCenter, text);
        }
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (qGray(image.pixel(x, y)) > 128)
                    return x;
            }
        }
        return std::nullopt;
    }

    QFont font;
};

} // namespace

TEST_F(TabularText, EveryDigitTakesTheSameRoom)
{
    const QFontMetricsF metrics(font);
    for (const QString &text : {u"约 11%"_s, u"1,111 个项目"_s, u"101.1 MB"_s, u"1 / 11"_s}) {
        QString eights = text;
        for (QChar &character : eights) {
            if (character.isDigit())
                character = u'8';
        }
        EXPECT_DOUBLE_EQ(tabularTextWidth(metrics, text), tabularTextWidth(metrics, eights)) << text.toStdString();
    }
    // Text without digits is set as the font sets it.
    EXPECT_DOUBLE_EQ(tabularTextWidth(metrics, u"共 KB"_s), metrics.horizontalAdvance(u"共 KB"_s));
}

TEST_F(TabularText, ARightAlignedFigureKeepsItsPlaceAsItChanges)
{
    // A size counting up: the figure's left edge stays where the widest
    // digits would put it.
    const std::optional<int> wide = leftEdgeOf(u"8,888 KB"_s);
    ASSERT_TRUE(wide);
    for (const QString &text : {u"1,111 KB"_s, u"4,217 KB"_s, u"7,770 KB"_s}) {
        const std::optional<int> edge = leftEdgeOf(text);
        ASSERT_TRUE(edge);
        // Each digit's ink sits in the middle of its cell, so the edge moves
        // by less than half a digit, where set as the font has them four
        // narrow ones would pull it a whole digit and more.
        EXPECT_LT(std::abs(*edge - *wide), QFontMetricsF(font).horizontalAdvance(u'8') / 2) << text.toStdString();
    }
}

TEST_F(TabularText, ALabelOfFiguresKeepsItsSize)
{
    TabularLabel label;
    label.setFont(font);
    label.setText(u"1 / 11"_s);
    const QSize ones = label.sizeHint();
    label.setText(u"8 / 88"_s);
    EXPECT_EQ(label.sizeHint(), ones);
}
