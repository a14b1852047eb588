#include "BandButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>

#include <cmath>

namespace {

using namespace Qt::StringLiterals;

// A band button as screen readers see it: a button whose value is the size
// and whose help text is the hint, and which presses like any button.
class BandButtonAccessible : public QAccessibleWidget
{
public:
    explicit BandButtonAccessible(BandButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Value:
            return button()->accessibleValue();
        case QAccessible::Help:
            return button()->accessibleHint();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QStringList actionNames() const override
    {
        return {pressAction()};
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction() && button()->isEnabled())
            button()->click();
    }

private:
    BandButton *button() const { return static_cast<BandButton *>(widget()); }
};

QAccessibleInterface *bandButtonAccessible(const QString &className, QObject *object)
{
    if (className == "BandButton"_L1 && object && object->isWidgetType())
        return new BandButtonAccessible(static_cast<BandButton *>(object));
    return nullptr;
}

} // namespace

BandButton::BandButton(int side, QWidget *parent)
    : QAbstractButton(parent)
{
    installBandButtonAccessibility();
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

void installBandButtonAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(bandButtonAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}
