#pragma once

#include "scan/table/DiskScan.h"
#include "spectrum/SpectrumBand.h"

#include <QMenu>
#include <QString>
#include <QUuid>

#include <optional>

class QAction;
class WorkspaceModel;

// What can be done with one item the window shows, opened on a row of the
// list, a band of the plot or a crumb of the breadcrumb bar: open it, show it
// in the file manager, copy its path, move it to the Trash. An action that
// cannot act is disabled, with the reason as its tooltip; on the band
// standing for the items of the following pages none of them can, and on an
// item of a scan file only copying its path, as the file records it, can.
//
// The menu is for the item of the scan shown when it opened: it closes by
// itself when another scan is published or the item goes to the Trash, so
// an action never reaches an item that the user no longer sees.
// Puts an item's path on the clipboard: as text for terminals and editors,
// as a URI list for file managers.
void copyItemPath(const QString &path);

class EntryMenu : public QMenu
{
    Q_OBJECT

public:
    // `entry` is the item, or nothing for the band of the following pages.
    EntryMenu(WorkspaceModel &model, std::optional<EntryId> entry, QWidget *parent = nullptr);

    // Selects the item, so that the highlight is what the menu acts on, and
    // shows its menu at a point of the screen. The menu deletes itself once
    // it has closed.
    static EntryMenu *popUpFor(WorkspaceModel &model, std::optional<EntryId> entry, QPoint globalPos, QWidget *parent);
    // The same for what a band of the plot or a row of the list shows: its
    // item, the band of the following pages, or an item gone since the
    // earlier scan of a comparison, which nothing can act on.
    static EntryMenu *popUpFor(WorkspaceModel &model, const SpectrumBand &band, QPoint globalPos, QWidget *parent);

    QAction *openAction() const { return m_open; }
    QAction *showAction() const { return m_show; }
    QAction *copyPathAction() const { return m_copyPath; }
    QAction *moveToTrashAction() const { return m_moveToTrash; }

private:
    void refresh();
    void open();
    void showInFileManager();
    void copyPath();
    void moveToTrash();

    WorkspaceModel &m_model;
    std::optional<EntryId> m_entry;
    QString m_path;   // of the item, taken when the menu opened
    QUuid m_revision; // of the scan the item belongs to
    // Why nothing can act when the menu has no item.
    QString m_noItemReason;
    QAction *m_open = nullptr;
    QAction *m_show = nullptr;
    QAction *m_copyPath = nullptr;
    QAction *m_largestFiles = nullptr;
    QAction *m_moveToTrash = nullptr;
};
