#pragma once

#include "ui/common/Accessibility.h"

#include "scan/table/FileSpectrum.h"

#include <QAbstractButton>
#include <QString>

// One class of the legend: its colour, its name, and below them its total
// and share, the digits in equal cells. A button: the pointer and the
// keyboard activate it.
class LegendChip : public QAbstractButton, public AccessibleDetails
{
    Q_OBJECT

public:
    LegendChip(FileSpectrum spectrum, QWidget *parent = nullptr);

    FileSpectrum spectrum() const { return m_spectrum; }
    // The figures line, as "1.6 GB · 57%".
    const QString &figures() const { return m_figures; }
    void setFigures(const QString &figures);

    QString accessibleValue() const override { return m_figures; }
    QString accessibleHint() const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    FileSpectrum m_spectrum;
    QString m_figures;
};
