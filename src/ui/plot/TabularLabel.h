#pragma once

#include <QLabel>

// A one-line label of plain text whose digits keep their places as they
// change (see TabularFigures.h): for counts, sizes and the pager's counter.
// It sizes itself for the text set that way; everything else is QLabel's.
class TabularLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TabularLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
