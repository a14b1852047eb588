#pragma once

#include "spectrum/SpectrumBand.h"

#include <QHash>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class DiskScan;
class QAbstractButton;
class QDrag;
class QLabel;
class PageScrollArea;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class SpectrumHover;
class SpectrumRow;
class WorkspaceModel;

// The list beside the plot: a header, the bands of the current page as rows,
// the empty messages, the pager, the status line and the trash well. Shares
// the hover target with the plot.
//
// Everything shown is read from the model by refresh(), which runs once per
// model operation that changed something it shows. Rows are kept by the item
// they show, so an item that stays on screen keeps its row (and its focus),
// even across a new scan that numbers the items anew; a row never goes on to
// show another item. The rows scroll back to the top when the folder or the
// page changes, and at no other time. Screen readers and Tab meet the rows in
// the order shown.
//
// Keyboard: Up and Down move between the rows, and the row with the focus is
// the selected one; Return or Space activates it, Page Up and Page Down turn
// the page as the pager would. Shift+Up and Shift+Down mark the rows passed,
// Ctrl+Space marks or unmarks the focused one, Escape clears the marks. When the focused row's item leaves the page,
// the focus goes to the selected row, or else to the list itself, where Up
// and Down take it back to a row.
//
// The second press of a double click is dropped when the click before it
// did something: it would land on the page that click opened.
class SpectrumList : public QWidget
{
    Q_OBJECT

public:
    SpectrumList(WorkspaceModel &model, SpectrumHover &hover, QWidget *parent = nullptr);

    // Runs a drag of a row once it is set up. The platform's drag loop
    // unless replaced (tests, where no pointer moves).
    std::function<Qt::DropAction(QDrag *)> startDrag;

    // The row showing a band now, if any.
    SpectrumRow *rowForBand(std::int64_t bandId) const { return m_rows.value(bandId); }
    // The rows in the order shown.
    QList<SpectrumRow *> rows() const;

    // Puts the keyboard focus on the selected item's row, or on the list
    // itself when no item shown is selected: from there Up and Down go to a
    // row, without selecting anything the user did not pick.
    void focusSelection();

Q_SIGNALS:
    // Activate a band: a click on its row, or Return on it.
    void activated(const SpectrumBand &band);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *makeHeader();
    void refreshHeader();
    QWidget *makePager();
    QWidget *makeStatusLine();

    void refresh();
    // Asks for room for a whole page of rows at the current font; where the
    // window cannot give it, the rows scroll.
    void askForPageRoom();
    void updateRows(const QList<SpectrumBand> &bands);
    void followItemsIntoNewScan();
    void putRowsInDisplayOrder(const QList<SpectrumRow *> &shown);
    void updateEmptyMessage(bool empty);
    void updatePager(std::int64_t itemCount);
    void updateStatusLine();

    SpectrumRow *makeRow(const SpectrumBand &band);
    // The pager's buttons and Page Up / Page Down: the hover goes first, as
    // the bands under the pointer are about to change.
    void turnPage(std::int64_t step);
    bool focusNeighbour(SpectrumRow *row, int step);
    // Shift+Up or Shift+Down: the focus moves on and the marks reach it.
    void markToNeighbour(SpectrumRow *row, int step);
    // Up or Down with the focus on the list itself: the selected row, else
    // the first or the last.
    void focusRowFromList(int step);

    WorkspaceModel &m_model;
    SpectrumHover &m_hover;

    QHash<std::int64_t, SpectrumRow *> m_rows;
    // The scan whose ids key m_rows.
    std::shared_ptr<const DiskScan> m_rowsScan;
    // The last click on a row activated it; the double click that may
    // follow must not press again.
    bool m_clickActed = false;
    PageScrollArea *m_scroll = nullptr;
    QWidget *m_rowBox = nullptr;
    // Holds the rows that left the page until they are deleted.
    QWidget *m_departedRows = nullptr;
    QVBoxLayout *m_rowLayout = nullptr;
    QLabel *m_sizeHeading = nullptr;
    QLabel *m_emptyMessage = nullptr;
    QWidget *m_pager = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QLabel *m_counter = nullptr;
    QWidget *m_statusLine = nullptr;
    QWidget *m_moveResult = nullptr;
    QLabel *m_moveResultText = nullptr;
    QAbstractButton *m_undoMove = nullptr;
    QLabel *m_freedNote = nullptr;
    QAbstractButton *m_skippedNote = nullptr;
};
