#include "ScanProgressBar.h"

#include "spectrum/SharedColors.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPainter>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

// The bar as screen readers see it: a progress bar from 0 to 1 whose value
// text is the one the panel shows.
class ScanProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ScanProgressBarAccessible(ScanProgressBar *bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return bar()->valueText();
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return bar()->fraction(); }
    // The user cannot move a progress bar.
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return 1.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 0.0; }

private:
    ScanProgressBar *bar() const { return static_cast<ScanProgressBar *>(widget()); }
};

QAccessibleInterface *scanProgressBarAccessible(const QString &className, QObject *object)
{
    if (className == "ScanProgressBar"_L1 && object && object->isWidgetType())
        return new ScanProgressBarAccessible(static_cast<ScanProgressBar *>(object));
    return nullptr;
}

void installScanProgressBarAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(scanProgressBarAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

// A rectangle with fully rounded ends; a sliver narrower than it is high
// rounds as far as its width allows.
void fillCapsule(QPainter &painter, const QRectF &rect, const QColor &colour)
{
    const qreal radius = std::min(rect.width(), rect.height()) / 2.0;
    painter.setBrush(colour);
    painter.drawRoundedRect(rect, radius, radius);
}

} // namespace

ScanProgressBar::ScanProgressBar(QWidget *parent)
    : QWidget(parent)
{
    installScanProgressBarAccessibility();
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ScanProgressBar::setFraction(double fraction)
{
    // The comparisons are false for NaN, which ends up as 0.
    const double clamped = fraction > 0.0 ? std::min(fraction, 1.0) : 0.0;
    if (clamped == m_fraction)
        return;
    m_fraction = clamped;
    update();
    QAccessibleValueChangeEvent event(this, m_fraction);
    QAccessible::updateAccessibility(&event);
}

void ScanProgressBar::setValueText(const QString &text)
{
    if (text == m_valueText)
        return;
    m_valueText = text;
    setAccessibleDescription(text);
}

QRectF ScanProgressBar::fillRect() const
{
    return {0.0, 0.0, width() * m_fraction, static_cast<qreal>(height())};
}

QSize ScanProgressBar::sizeHint() const
{
    return {160, barHeight};
}

QSize ScanProgressBar::minimumSizeHint() const
{
    return {0, barHeight};
}

void ScanProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor track = Qt::white;
    track.setAlphaF(0.14f);
    fillCapsule(painter, rect(), track);
    const QRectF fill = fillRect();
    if (fill.width() > 0.0)
        fillCapsule(painter, fill, sageColor());
}
