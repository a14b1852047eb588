#include "BandButton.h"

#include "ui/common/ContextMenuKey.h"

#include <QKeyEvent>

#include <cmath>

using namespace Qt::StringLiterals;

BandButton::BandButton(int side, QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void BandButton::setAccessibleValueAndHint(const QString &value, const QString &hint)
{
    if (value == m_value && hint == m_hint)
        return;
    m_value = value;
    m_hint = hint;
    if (!value.isEmpty() && !hint.isEmpty())
        setAccessibleDescription(tr("%1，%2", "value, hint").arg(value, hint));
    else
        setAccessibleDescription(value + hint);
}

void BandButton::centreOn(QPointF point)
{
    move(static_cast<int>(std::lround(point.x() - width() / 2.0)),
         static_cast<int>(std::lround(point.y() - height() / 2.0)));
}

void BandButton::paintEvent(QPaintEvent *)
{
    // Invisible: the plot outlines the focused band's ray instead.
}

void BandButton::keyPressEvent(QKeyEvent *event)
{
    // Return activates as Space does; Space is handled by the base class.
    if (!event->isAutoRepeat() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    // The request goes on to the plot, which knows the band.
    if (isContextMenuKey(*event)) {
        requestContextMenuFromKeyboard(*this);
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void BandButton::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    Q_EMIT focusChanged(true);
}

void BandButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    Q_EMIT focusChanged(false);
}
