#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QAction;
class QMainWindow;
class QMenu;
class WorkspaceModel;

// The window's menu commands: the File menu (choose a folder, open a scan
// file, go up, back and forward, rescan, export the scan, quit), the Edit menu
// (undo the last move to the Trash; copy, which copies the selected text of
// the focused text field or else the selected item's path; then move the
// selection to the Trash) and the View menu (the plot's zoom, and the list
// of the paths the shown folder's size leaves out). Each command reads the model at the moment it runs; enablement
// follows every change of the fields it reads. The zoom acts on no model: the
// window connects it to the plot it shows and enables it.
class WorkspaceCommands : public QObject
{
    Q_OBJECT

public:
    // Builds the actions and fills the window's menu bar with them.
    WorkspaceCommands(WorkspaceModel &model, QMainWindow &window);

    QAction *chooseFolder() const { return m_chooseFolder; }
    QAction *openScanFile() const { return m_openScanFile; }
    QAction *exportScan() const { return m_exportScan; }
    QAction *goUp() const { return m_goUp; }
    QAction *goBack() const { return m_goBack; }
    QAction *goForward() const { return m_goForward; }
    QAction *rescan() const { return m_rescan; }
    QAction *quit() const { return m_quit; }
    QAction *copy() const { return m_copy; }
    QAction *moveToTrash() const { return m_moveToTrash; }
    QAction *zoomIn() const { return m_zoomIn; }
    QAction *zoomOut() const { return m_zoomOut; }
    QAction *actualSize() const { return m_actualSize; }
    QAction *showSkippedPaths() const { return m_showSkippedPaths; }
    QAction *showLargestFiles() const { return m_showLargestFiles; }
    QAction *undoMove() const { return m_undoMove; }
    QAction *compareWithScanFile() const { return m_compareWithScanFile; }
    QAction *compareWithPrevious() const { return m_compareWithPrevious; }

    // When each command may run, by the model as it is now.
    static bool canChooseFolder(const WorkspaceModel &model);
    static bool canGoUp(const WorkspaceModel &model);
    static bool canGoBack(const WorkspaceModel &model);
    static bool canGoForward(const WorkspaceModel &model);
    static bool canOpenScanFile(const WorkspaceModel &model);
    static bool canRescan(const WorkspaceModel &model);
    static bool canExportScan(const WorkspaceModel &model);
    static bool canMoveSelectionToTrash(const WorkspaceModel &model);
    // Whether the folder shown leaves paths out of its size.
    static bool canShowSkippedPaths(const WorkspaceModel &model);
    static bool canShowLargestFiles(const WorkspaceModel &model);
    // Comparing with the previous scan is offered once there is one, and
    // leaving it while a comparison is shown.
    static bool canCompareWithPrevious(const WorkspaceModel &model);
    static bool canCompareWithScanFile(const WorkspaceModel &model);
    // The path Copy puts on the clipboard when no text field has the focus:
    // the selected item's, as the scan records it.
    static std::optional<QString> selectedPath(const WorkspaceModel &model);

private:
    void refresh();
    void refreshCopy();
    void copySelection();
    // Follows the selection and text of the text field that has the focus.
    void followTextField();
    // The text field with the keyboard focus in our window, if any: there the
    // Delete, Backspace and undo keys edit text instead of moving anything.
    QLineEdit *focusedTextField() const;

    WorkspaceModel &m_model;
    QMainWindow &m_window;
    QAction *m_chooseFolder;
    QAction *m_openScanFile;
    QAction *m_exportScan;
    QAction *m_goUp;
    QAction *m_goBack;
    QAction *m_goForward;
    QAction *m_rescan;
    QAction *m_quit;
    QAction *m_copy;
    QAction *m_moveToTrash;
    QAction *m_zoomIn;
    QAction *m_zoomOut;
    QAction *m_actualSize;
    QAction *m_undoMove;
    QAction *m_showSkippedPaths;
    QAction *m_showLargestFiles;
    QAction *m_compareWithScanFile;
    QAction *m_compareWithPrevious;
    QPointer<QLineEdit> m_followedField;
    QMetaObject::Connection m_fieldSelection;
    QMetaObject::Connection m_fieldText;
};
