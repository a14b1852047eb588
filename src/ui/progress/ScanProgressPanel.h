#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class ScanProgressBar;
class WorkspaceModel;

// The first line of the scan progress panel: what is happening on the left,
// in the headline font and cut in the middle when it is too long, and the
// approximate percentage on the right, which always keeps its full width.
//
// Both are painted rather than laid out as labels, so that screen readers
// meet the heading alone: the percentage is the progress bar's value and
// would otherwise be read twice.
class ScanProgressHeading : public QWidget
{
    Q_OBJECT

public:
    explicit ScanProgressHeading(QWidget *parent = nullptr);

    void setTexts(const QString &heading, const QString &percent);
    const QString &heading() const { return m_heading; }
    const QString &percent() const { return m_percent; }

    // The heading as it fits beside the percentage.
    QString shownHeading() const;
    QRect headingRect() const;
    QRect percentRect() const;

    // The width that shows `heading` whole beside the widest percentage.
    int widthFor(const QString &heading) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Wide enough for any "约 N%", so that the heading keeps still while
    // the digits change.
    int percentWidth() const;
    // The heading is in the widget's own font, the headline.
    QFont percentFont() const;

    QString m_heading;
    QString m_percent;
};

// The panel in the middle of the dimmed window while a scan the user started
// runs: the source's name, an approximate percentage, a thin bar, the items
// read and the bytes counted, and a cancel button that answers Escape.
// Reads the model's pendingSource and progress; cancelling calls cancelScan.
class ScanProgressPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 330;

    explicit ScanProgressPanel(WorkspaceModel &model, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void updateWidth();

    WorkspaceModel &m_model;
    ScanProgressHeading *m_heading;
    ScanProgressBar *m_bar;
    QLabel *m_itemsLabel;
    QLabel *m_bytesLabel;
    QPushButton *m_cancelButton;
};
