#pragma once

#include <QProgressBar>
#include <QRectF>
#include <QString>

class QTimer;

// The thin bar of the scan progress panel: a capsule track in white at 14 %
// opacity, six pixels high and as wide as the layout makes it, with a sage
// capsule over it whose width is the fraction done of the whole width.
//
// It paints itself, but it is a QProgressBar, so screen readers meet Qt's
// own progress bar: its value runs from 0 to `steps` and reaches the end
// only when the whole is done. Qt's AT-SPI bridge carries the name and the
// description of an element but not its value text, so the value text (what
// the panel shows for the fraction) is also the description.
class ScanProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    static constexpr int barHeight = 6;
    static constexpr int steps = 1000;

    explicit ScanProgressBar(QWidget *parent = nullptr);

    double fraction() const { return m_fraction; }
    // Clamped to 0 … 1; anything else (NaN included) draws an empty bar.
    void setFraction(double fraction);
    // Shows that work goes on without saying how much is done: a short
    // capsule sweeps to and fro, and the bar has no value (Qt's busy range),
    // until the next setFraction.
    void setBusy();
    bool isBusy() const { return maximum() == 0; }

    const QString &valueText() const { return m_valueText; }
    void setValueText(const QString &text);
    QString text() const override { return m_valueText; }

    // The sage capsule in the bar's coordinates; empty when nothing is done.
    QRectF fillRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The exact fraction, which the painting follows; the progress bar's
    // value is it in whole steps.
    double m_fraction = 0.0;
    QString m_valueText;
    QTimer *m_sweep;
    int m_sweepPhase = 0; // in ticks of the sweep timer
};
