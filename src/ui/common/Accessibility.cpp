/*
 * Supplies the accessibility interfaces for a handful of widget classes, picked by class name.
 * Once installAccessibility() has registered accessibleInterface(), Qt calls it with a class name
 * and an object, and it answers with a new interface or null. Detailed interfaces keep no copy of
 * what they report: each query goes back to the widget through its AccessibleDetails side, so a
 * changed value or busy state shows at the next query.
 */
#include "Accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

namespace {

using namespace Qt::StringLiterals;

// A widget that reads its value, hint and busy state from AccessibleDetails.
// As a button (a list row, a band of the plot) it presses like any button.
class DetailedAccessible : public QAccessibleWidget
{
public:
    DetailedAccessible(QWidget *widget, const AccessibleDetails *details, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
        , m_details(details)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Value:
            return m_details->accessibleValue();
        case QAccessible::Help:
            return m_details->accessibleHint();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (m_details->isAccessibleBusy())
            state.busy = true;
        return state;
    }

    QStringList actionNames() const override
    {
        if (button())
            return {pressAction()};
        return QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        QAbstractButton *pressed = button();
        // A disabled button ignores the press, and the base class is not asked either: the second
        // branch is for widgets that are no button here.
        if (pressed && action == pressAction() && pressed->isEnabled())
            pressed->click();
        else if (!pressed)
            QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton *button() const
    {
        // The role decides first, so a widget registered as a Grouping keeps the base class's
        // actions whatever its C++ type.
        return role() == QAccessible::Button ? qobject_cast<QAbstractButton *>(widget()) : nullptr;
    }

    // Not owned: it points into the same object as widget().
    const AccessibleDetails *m_details;
};

// A picture only: screen readers pass over it and everything inside it.
class DecorativeAccessible : public QAccessibleWidget
{
public:
    explicit DecorativeAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Graphic)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    // Agrees with childCount(): with no children, no interface has an index here.
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
};

QAccessibleInterface *detailed(QWidget *widget, QAccessible::Role role)
{
    // QWidget and AccessibleDetails are unrelated types, so only a run-time cast can cross between
    // them. A widget without the details yields null, as an unnamed class does.
    const auto *details = dynamic_cast<const AccessibleDetails *>(widget);
    return details ? new DetailedAccessible(widget, details, role) : nullptr;
}

// QAccessible asks for each class of a widget's hierarchy in turn, most
// derived first; a class not named here falls through to Qt's own.
QAccessibleInterface *accessibleInterface(const QString &className, QObject *object)
{
    // The static_cast below relies on this check.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == "SpectrumRow"_L1 || className == "BandButton"_L1)
        return detailed(widget, QAccessible::Button);
    if (className == "TrashWell"_L1)
        return detailed(widget, QAccessible::Grouping);
    if (className == "ScanProgressHeading"_L1)
        return new QAccessibleWidget(widget, QAccessible::StaticText);
    if (className == "DecorativePlot"_L1)
        return new DecorativeAccessible(widget);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    // The initializer of a local static runs once, even when threads arrive together, so later
    // calls register nothing.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
