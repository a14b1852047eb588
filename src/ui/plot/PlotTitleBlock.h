#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

// The title block the plot shows beside the glass: the scope's name, a large
// byte total and a small note, one line each.
class PlotTitleBlock : public QWidget
{
    Q_OBJECT

public:
    explicit PlotTitleBlock(QWidget *parent);

    void setTexts(const QString &title, const std::optional<QString> &caption,
                  const std::optional<QString> &captionNote);

    // Places the block by the receiver point `receiver` in a plot of
    // `plotSize`, above `fanTop`, the highest point of the fan (both already
    // mapped through the camera), as far as the plot has room: its lines
    // never lie over the rays. Shown at scale 1 always, zoomed only while the
    // receiver lies in the plot.
    void place(QPointF receiver, QPointF fanTop, QSizeF plotSize, bool zoomed);

    // Where the block's top-left corner goes by the receiver, and how wide
    // it may be; place() lifts a block too tall to end above the fan.
    static QPointF corner(QPointF receiver, QSizeF plotSize);
    static double widthLimit(double cornerX, QSizeF plotSize);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void elideTitle();
    void fitCaption();

    QString m_title;
    QString m_caption;
    int m_placedWidth = 0; // the room place() gave the block; 0 before
    // What place() was given last, to place the block again when its lines change.
    struct Placing {
        QPointF receiver;
        QPointF fanTop;
        QSizeF plotSize;
        bool zoomed = false;
    };
    std::optional<Placing> m_placing;
    QLabel *m_titleLabel;
    QLabel *m_captionLabel;
    QLabel *m_noteLabel;
};
