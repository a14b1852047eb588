#pragma once

#include "ui/common/Accessibility.h"

#include <QIcon>
#include <QTimer>
#include <QWidget>

#include <functional>

class QDropEvent;
class WorkspaceModel;

// The drop target at the bottom of the list: a ray or a row dragged onto it
// goes to the Trash. Reads the model's movingItem, hands dropped payloads of
// our own drag type to acceptDrop. While the scan shown is read from a scan
// file it is disabled, dimmed, and says why in its subtitle, its tooltip and
// its accessible description. Once a move or an undo has measured the
// Trash, its title tells how much the Trash holds: what is moved there
// frees nothing until the Trash is emptied. 151 × 44 points in every state, at the
// default font; a larger desktop font makes it larger alike.
//
// The icon and texts are painted rather than laid out as child labels, so
// that screen readers meet the well as the single element it is.
class TrashWell : public QWidget, public AccessibleDetails
{
    Q_OBJECT

public:
    explicit TrashWell(WorkspaceModel &model, QWidget *parent = nullptr);

    // A drag of our type is over the well.
    bool isTargeted() const;
    // A move to the Trash runs: the well shows its progress and takes no drop.
    bool isMoving() const;
    // The scan shown is read-only: the well takes no drop and says why.
    bool isRefusing() const;

    // The words the well shows now: its title, with how much the Trash
    // holds once that is known, and the line below it, empty while moving.
    QString title() const;
    QString subtitle() const;

    // What screen readers hear besides the name "回收站", or why the well
    // takes nothing, and that the well is busy while a move runs.
    QString accessibleHint() const override;
    bool isAccessibleBusy() const override { return isMoving(); }

    // Where a drag came from: a widget of this process, or null for a drag
    // from another application, which the well never takes. Only a drag the
    // platform is running fills this in, so tests that hand the well events
    // of their own stand in for it here.
    std::function<const QObject *(const QDropEvent &)> dragOrigin;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The design's size at the default font, larger with a larger one.
    void fitToFont();
    // Follows movingItem: the spinner turns only while a move runs.
    void refresh();
    // Follows whether the scan shown is read-only.
    void refreshRefusal();
    // A drag of our private type from this process, while no move runs.
    bool canTake(const QDropEvent &event) const;
    void setTargeted(bool targeted);
    void advanceSpinner();

    void paintBackground(QPainter &painter) const;
    void paintSpinner(QPainter &painter, const QRectF &box) const;

    WorkspaceModel &m_model;

    QIcon m_trashIcon;
    QIcon m_trashFullIcon;
    QTimer m_spinnerTimer;
    int m_spinnerStep = 0;
    bool m_targeted = false;
};
