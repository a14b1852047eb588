#include "ScanProgressBar.h"

#include "spectrum/SharedColors.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// A rectangle with fully rounded ends; a sliver narrower than it is high
// rounds as far as its width allows.
void fillCapsule(QPainter &painter, const QRectF &rect, const QColor &colour)
{
    const qreal radius = std::min(rect.width(), rect.height()) / 2.0;
    painter.setBrush(colour);
    painter.drawRoundedRect(rect, radius, radius);
}

} // namespace

namespace {

constexpr int sweepTickMs = 33;
constexpr int sweepTicks = 60;      // one way across
constexpr double sweepShare = 0.25; // of the width

} // namespace

ScanProgressBar::ScanProgressBar(QWidget *parent)
    : QProgressBar(parent)
    , m_sweep(new QTimer(this))
{
    m_sweep->setInterval(sweepTickMs);
    connect(m_sweep, &QTimer::timeout, this, [this] {
        m_sweepPhase = (m_sweepPhase + 1) % (2 * sweepTicks);
        update();
    });
    setRange(0, steps);
    setValue(0);
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ScanProgressBar::setFraction(double fraction)
{
    // The comparisons are false for NaN, which ends up as 0.
    const double clamped = fraction > 0.0 ? std::min(fraction, 1.0) : 0.0;
    if (isBusy()) {
        m_sweep->stop();
        setRange(0, steps);
        m_fraction = -1.0; // so that the value below is set afresh
    }
    if (clamped == m_fraction)
        return;
    m_fraction = clamped;
    update();
    // Rounded down, so that the value reaches the end only when all is done.
    setValue(static_cast<int>(std::floor(m_fraction * steps)));
}

void ScanProgressBar::setBusy()
{
    if (isBusy())
        return;
    m_fraction = 0.0;
    setRange(0, 0);
    m_sweepPhase = 0;
    m_sweep->start();
    update();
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
    if (isBusy()) {
        // To and fro, slowing at either end.
        const double way = m_sweepPhase < sweepTicks ? double(m_sweepPhase) / sweepTicks
                                                     : double(2 * sweepTicks - m_sweepPhase) / sweepTicks;
        const double eased = (1.0 - std::cos(way * 3.141592653589793)) / 2.0;
        const double span = width() * sweepShare;
        return {(width() - span) * eased, 0.0, span, static_cast<qreal>(height())};
    }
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
