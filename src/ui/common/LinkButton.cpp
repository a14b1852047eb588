#include "LinkButton.h"

#include "spectrum/SharedColors.h"

#include <QPainter>

#include <cmath>

namespace {

// Room around the words for the focus ring.
constexpr int horizontalPadding = 3;
constexpr int verticalPadding = 1;

// A step heavier than the words around it, so that the tint is not all that
// tells it from them.
QFont wordsFont(const QFont &font)
{
    QFont words = font;
    words.setWeight(QFont::Medium);
    return words;
}

} // namespace

LinkButton::LinkButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QSize LinkButton::sizeHint() const
{
    const QFontMetricsF metrics(wordsFont(font()));
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 2 * horizontalPadding,
            static_cast<int>(std::ceil(metrics.height())) + 2 * verticalPadding};
}

void LinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hasFocus()) {
        painter.setPen(QPen(sageColor(), 1.0));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    QColor color = sageColor();
    if (!isEnabled())
        color = withOpacity(mutedInkColor(), 0.45);
    else if (isDown())
        color = mutedInkColor();
    QFont words = wordsFont(font());
    // Always underlined: beside words of nearly the same lightness, the
    // underline is what says that these words act.
    words.setUnderline(isEnabled());
    painter.setFont(words);
    painter.setPen(color);
    painter.drawText(rect().adjusted(horizontalPadding, 0, -horizontalPadding, 0),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}
