#pragma once

#include "ui/common/Accessibility.h"

#include <QAbstractButton>
#include <QString>

// An invisible button of the plot: one per band the keyboard can reach, and
// one on the glass for going up. It draws nothing and lets the pointer pass
// through to the plot, which handles clicks and drags itself; it exists for
// keyboard focus (Tab, Shift+Tab, Return, Space) and for screen readers.
//
// Qt's AT-SPI bridge carries a button's name and description but neither a
// value nor a hint, so the description is the value followed by the hint
// ("1.2 GB，打开"); Qt's own clients still read the value and the hint apart.
class BandButton : public QAbstractButton, public AccessibleDetails
{
    Q_OBJECT

public:
    BandButton(int side, QWidget *parent);

    // The accessible value (a size) and hint (what activating it does).
    void setAccessibleValueAndHint(const QString &value, const QString &hint);
    QString accessibleValue() const override { return m_value; }
    QString accessibleHint() const override { return m_hint; }

    // Centres the button on a point of its parent.
    void centreOn(QPointF point);

Q_SIGNALS:
    void focusChanged(bool focused);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_value;
    QString m_hint;
};
