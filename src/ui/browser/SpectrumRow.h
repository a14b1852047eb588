#pragma once

#include "spectrum/SpectrumBand.h"
#include "ui/common/Accessibility.h"

#include <QAbstractButton>
#include <QPoint>
#include <QPointer>

#include <functional>

class QDrag;
class SpectrumHover;
class WorkspaceModel;

// One band of the list: a swatch of the classes it holds, its name with its
// type below, its size and, for what opens, a chevron. Clicking it (or
// Return, or Space) emits clicked(); the list decides what that does.
//
// The row is a view of the shared hover target and the model's selection:
// it outlines itself when the pointer is over it, over its ray in the plot,
// or when it is selected and nothing is hovered. Keyboard focus and the
// selection are one highlight: the row that takes the focus selects its item
// (the remainder row selects nothing), so the move command acts on the row
// the focus ring is on. Ctrl+click and Ctrl+Space mark or unmark the item,
// Shift+click marks the items up to it; marked rows sit on a tint. Item rows
// can be dragged onto the trash well, a marked one with all the marked. The
// right button, the Menu key and Shift+F10 open the menu of the row's item.
class SpectrumRow : public QAbstractButton, public AccessibleDetails
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 36;

    SpectrumRow(const SpectrumBand &band, WorkspaceModel &model, SpectrumHover &hover, QWidget *parent = nullptr);

    const SpectrumBand &band() const { return m_band; }
    // Takes the band's new figures. The id changes only when a new scan
    // numbered the same item anew.
    void setBand(const SpectrumBand &band);

    // How strongly the outline shows now, from 0 to 1.
    double outlineOpacity() const;
    // The item is among the marked ones, and sits on a tint.
    bool isMarked() const;

    // The size and the type label as screen readers hear them; while
    // comparing, the change ("+2.1 GB", "已删除") in place of the size.
    const QString &sizeText() const { return m_sizeText; }
    // While comparing, the size below the change: "现为 5 MB", "原为 2 MB".
    const QString &changedSizeText() const { return m_changedSizeText; }
    // The line under the name: the type, and for a folder how many items it holds.
    const QString &typeText() const { return m_typeText; }
    // The folder holding the item, shown under its name among search
    // results; empty elsewhere.
    QString searchFolder() const;
    // "占当前文件夹的 57%": the band's share of the current folder.
    QString shareOfFolderText() const;
    QString accessibleValue() const override { return m_sizeText; }
    QString accessibleHint() const override { return typeText(); }

    // Runs a drag that has been set up, answering how it ended. The
    // platform's drag loop unless replaced (tests, where no pointer moves).
    std::function<Qt::DropAction(QDrag *)> startDrag;
    // The owner of the drags the row starts; the row itself unless set. The
    // drag loop may outlive the row, so the list hands its rows an owner
    // that stays.
    void setDragOwner(QObject *owner) { m_dragOwner = owner; }
    // A drag of this row is running in the platform's drag loop.
    bool isDragging() const { return m_dragging; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The drag loop returned; the row may be deleted from now on.
    void dragFinished();

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void updateTexts();
    void dragOut();

    SpectrumBand m_band;
    QString m_sizeText;
    QString m_changedSizeText;
    QString m_typeText;
    WorkspaceModel &m_model;
    SpectrumHover &m_hover;
    QPoint m_pressPosition;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointer<QObject> m_dragOwner;
};
