/*
 * Creates the window's menu actions, puts them in the menu bar and keeps their enabled state in
 * step with the model and the keyboard focus. The static can… functions hold the rules: refresh()
 * uses them to enable the actions, and most handlers ask them again before acting. Model changes
 * and focus changes both lead to refresh(). Copy has a path of its own, since it serves either the
 * focused text field or the selected item: followTextField() listens to the field in focus, and
 * refreshCopy() updates that one action.
 */
#include "WorkspaceCommands.h"

#include "ScanFileChooser.h"

#include "ui/browser/SkippedPathsDialog.h"
#include "ui/shared/EntryMenu.h"

#include "workspace/WorkspaceModel.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The parent owns the action. The first of the keys is its primary shortcut, the one a menu
// displays, so the order of the list matters.
QAction *makeAction(QObject *parent, const QString &text, const QString &id, const QList<QKeySequence> &keys)
{
    auto *action = new QAction(text, parent);
    action->setObjectName(id);
    action->setShortcuts(keys);
    return action;
}

// `keys`, then the platform's own keys for `standard` that are not among them.
QList<QKeySequence> withStandardKeys(QList<QKeySequence> keys, QKeySequence::StandardKey standard)
{
    // Keys given by the caller stay in front and so remain the ones displayed. If the platform
    // also lists Alt+Left for going back, it is kept once.
    for (const QKeySequence &key : QKeySequence::keyBindings(standard)) {
        if (!keys.contains(key))
            keys.append(key);
    }
    return keys;
}

} // namespace

// The window is the parent of this object, and this object of its actions, so they all go with the
// window. The actions must exist before the body runs, which connects them, places them in menus
// and ends with a first refresh.
WorkspaceCommands::WorkspaceCommands(WorkspaceModel &model, QMainWindow &window)
    : QObject(&window)
    , m_model(model)
    , m_window(window)
    , m_chooseFolder(makeAction(this, tr("选取文件夹(&C)…"), u"choose-folder"_s, {QKeySequence(Qt::CTRL | Qt::Key_O)}))
    , m_openScanFile(makeAction(this, tr("打开扫描文件(&O)…"), u"open-scan-file"_s,
                                {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)}))
    , m_exportScan(makeAction(this, tr("导出扫描(&E)…"), u"export-scan"_s, {}))
    , m_goUp(makeAction(this, tr("返回上一级(&U)"), u"go-up"_s,
                        {QKeySequence(Qt::CTRL | Qt::Key_Up), QKeySequence(Qt::ALT | Qt::Key_Up)}))
    , m_goBack(makeAction(this, tr("后退(&B)"), u"go-back"_s,
                          withStandardKeys({QKeySequence(Qt::ALT | Qt::Key_Left)}, QKeySequence::Back)))
    , m_goForward(makeAction(this, tr("前进(&F)"), u"go-forward"_s,
                             withStandardKeys({QKeySequence(Qt::ALT | Qt::Key_Right)}, QKeySequence::Forward)))
    , m_rescan(makeAction(this, tr("重新扫描(&R)"), u"rescan"_s,
                          {QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F5)}))
    , m_quit(makeAction(this, tr("退出(&Q)"), u"quit"_s, {QKeySequence(Qt::CTRL | Qt::Key_Q)}))
    , m_copy(makeAction(this, tr("复制(&C)"), u"copy"_s, QKeySequence::keyBindings(QKeySequence::Copy)))
    , m_moveToTrash(makeAction(this, tr("移到回收站(&T)"), u"move-to-trash"_s,
                               {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Backspace)}))
    , m_zoomIn(makeAction(this, tr("放大(&I)"), u"zoom-in"_s,
                          withStandardKeys({QKeySequence(Qt::CTRL | Qt::Key_Equal)}, QKeySequence::ZoomIn)))
    , m_zoomOut(makeAction(this, tr("缩小(&O)"), u"zoom-out"_s,
                           withStandardKeys({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, QKeySequence::ZoomOut)))
    , m_actualSize(makeAction(this, tr("实际大小(&A)"), u"actual-size"_s, {QKeySequence(Qt::CTRL | Qt::Key_0)}))
    , m_undoMove(makeAction(this, tr("撤销移到回收站(&U)"), u"undo-move-to-trash"_s,
                            QKeySequence::keyBindings(QKeySequence::Undo)))
    , m_showSkippedPaths(makeAction(this, tr("未计入的路径(&N)…"), u"show-skipped-paths"_s, {}))
    , m_showLargestFiles(
          makeAction(this, tr("最大的文件(&L)"), u"show-largest-files"_s, {QKeySequence(Qt::CTRL | Qt::Key_L)}))
    , m_compareWithScanFile(makeAction(this, tr("与扫描文件比较(&M)…"), u"compare-with-scan-file"_s, {}))
    , m_compareWithPrevious(
          makeAction(this, tr("与上次扫描比较(&P)"), u"compare-with-previous"_s, {QKeySequence(Qt::CTRL | Qt::Key_D)}))
{
    // Checked while a comparison is shown: choosing it again leaves it.
    m_compareWithPrevious->setCheckable(true);
    // On macOS this role moves the action to the application menu, whatever its translated text
    // says.
    m_quit->setMenuRole(QAction::QuitRole);
    // Until the window shows a plot to zoom.
    for (QAction *zoom : {m_zoomIn, m_zoomOut, m_actualSize})
        zoom->setEnabled(false);

    // Each command checks again when it runs: a key may arrive before the
    // enablement has caught up with the model.
    connect(m_chooseFolder, &QAction::triggered, this, [this] {
        if (canChooseFolder(m_model))
            m_model.chooseFolder();
    });
    // The model is only asked for the chooser here; its request signal opens the dialog through
    // connectScanFileChooser. Export, below, opens its dialog directly.
    connect(m_openScanFile, &QAction::triggered, this, [this] {
        if (canOpenScanFile(m_model))
            m_model.chooseScanFile();
    });
    connect(m_exportScan, &QAction::triggered, this, [this] {
        if (canExportScan(m_model))
            showScanExportChooser(m_model, &m_window);
    });
    connect(m_compareWithScanFile, &QAction::triggered, this, [this] {
        if (canCompareWithScanFile(m_model))
            m_model.chooseComparisonFile();
    });
    connect(m_compareWithPrevious, &QAction::triggered, this, [this] {
        // Leaving is tested first, because canCompareWithPrevious() is also true while a
        // comparison is shown. With the tests swapped, a second click would compare again instead
        // of leaving.
        if (m_model.comparison())
            m_model.leaveComparison();
        else if (canCompareWithPrevious(m_model))
            m_model.compareWithPrevious();
        // The check shows what is shown, not what was clicked.
        refresh();
    });
    connect(m_goUp, &QAction::triggered, this, [this] {
        if (canGoUp(m_model))
            m_model.goUp();
    });
    connect(m_goBack, &QAction::triggered, this, [this] {
        if (canGoBack(m_model))
            m_model.goBack();
    });
    connect(m_goForward, &QAction::triggered, this, [this] {
        if (canGoForward(m_model))
            m_model.goForward();
    });
    connect(m_rescan, &QAction::triggered, this, [this] {
        // canRescan() requires a source, which is what makes dereferencing the optional valid
        // here.
        if (canRescan(m_model))
            m_model.startScan(*m_model.source(), false);
    });
    // Quitting goes through the window's close(), so the usual close event is delivered first.
    connect(m_quit, &QAction::triggered, &m_window, &QWidget::close);
    connect(m_copy, &QAction::triggered, this, &WorkspaceCommands::copySelection);
    connect(m_moveToTrash, &QAction::triggered, this, [this] {
        // The focus is checked here as well as in refresh(), so a key meant for editing text
        // cannot move the selected items.
        if (!focusedTextField() && canMoveSelectionToTrash(m_model))
            m_model.moveSelectionToTrash();
    });
    connect(m_undoMove, &QAction::triggered, this, [this] {
        if (!focusedTextField())
            m_model.undoLastMove();
    });

    QMenuBar *bar = m_window.menuBar();
    QMenu *file = bar->addMenu(tr("文件(&F)"));
    file->setObjectName(u"file-menu"_s);
    // Commands that cannot act on a scan file say why.
    file->setToolTipsVisible(true);
    file->addActions({m_chooseFolder, m_openScanFile});
    file->addSeparator();
    file->addActions({m_goUp, m_goBack, m_goForward, m_rescan});
    file->addSeparator();
    file->addActions({m_compareWithScanFile, m_exportScan});
    file->addSeparator();
    file->addAction(m_quit);
    QMenu *edit = bar->addMenu(tr("编辑(&E)"));
    edit->setObjectName(u"edit-menu"_s);
    edit->setToolTipsVisible(true);
    edit->addAction(m_undoMove);
    edit->addSeparator();
    // Cutting and pasting have nothing to act on here: the items are not
    // ours to cut, and nothing can be pasted into a scan. The search field
    // keeps its own keys for them.
    edit->addAction(m_copy);
    edit->addSeparator();
    edit->addAction(m_moveToTrash);
    // A field's echo mode affects whether its text can be copied but has no change signal, so Copy
    // is worked out afresh each time the menu opens.
    connect(edit, &QMenu::aboutToShow, this, &WorkspaceCommands::refreshCopy);
    QMenu *view = bar->addMenu(tr("显示(&V)"));
    view->setObjectName(u"view-menu"_s);
    view->addActions({m_zoomIn, m_zoomOut, m_actualSize});
    view->addSeparator();
    // The largest files anywhere below the folder shown, of every class.
    view->addAction(m_showLargestFiles);
    connect(m_showLargestFiles, &QAction::triggered, this, [this] {
        if (canShowLargestFiles(m_model))
            m_model.showLargestFiles(std::nullopt);
    });
    // What changed since the scan this place showed before its last rescan.
    view->addAction(m_compareWithPrevious);
    // The status line's "paths not counted" link, from the keyboard too.
    view->addAction(m_showSkippedPaths);
    // The leading :: in the call is needed: inside this class the plain name finds the accessor
    // showSkippedPaths(), which takes no arguments and returns the action.
    connect(m_showSkippedPaths, &QAction::triggered, this, [this] {
        if (canShowSkippedPaths(m_model))
            ::showSkippedPaths(m_model, &m_window);
    });
    // The keys work even while the menus are closed.
    // A focused text field takes its own copy key first.
    m_window.addActions({m_chooseFolder, m_openScanFile, m_goUp, m_goBack, m_goForward, m_rescan, m_quit, m_copy,
                         m_moveToTrash, m_undoMove, m_zoomIn, m_zoomOut, m_actualSize, m_showLargestFiles,
                         m_compareWithPrevious});

    using Change = WorkspaceModel::Change;
    // The flags must cover what the can… functions and refresh() read from the model. If a rule
    // starts to depend on another field, its flag belongs in this list, or the action keeps its
    // old state until something else causes a refresh. Changes outside the list, such as Notice
    // alone, are ignored.
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Changes what) {
        if (what.testAnyFlags({Change::MovingItem, Change::Busy, Change::Source, Change::Scan, Change::FolderID,
                               Change::Query, Change::Filter, Change::Selection, Change::Removed, Change::PendingSource,
                               Change::RefreshingAfterMove, Change::History, Change::UndoableMove, Change::Marked,
                               Change::Comparison, Change::PreviousScan}))
            refresh();
    });
    // Moving to the Trash and undoing it give way to text editing in a focused field.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        // This only moves the signal connections to the field now in focus; the refresh after it
        // sets the actions to match.
        followTextField();
        refresh();
    });
    // The model may already hold a scan, and changed only reports what happens from now on, so the
    // first state is set by hand.
    refresh();
}

bool WorkspaceCommands::canShowSkippedPaths(const WorkspaceModel &model)
{
    // As the status line: the folder shown, not the results of a search.
    const std::shared_ptr<const DiskScan> &scan = model.scan();
    // The scan is tested first because it can be null, and the last test reads it.
    return scan && !model.showsResults() && scan->skipped(model.folderID()) > 0;
}

bool WorkspaceCommands::canShowLargestFiles(const WorkspaceModel &model)
{
    return model.scan() && !model.isBusy();
}

bool WorkspaceCommands::canCompareWithPrevious(const WorkspaceModel &model)
{
    // A comparison being shown is enough without a previous scan, so that the command stays
    // available for leaving it. While the model is busy, neither entering nor leaving is offered.
    return !model.isBusy() && model.scan() && (model.comparison() || model.hasPreviousScan());
}

bool WorkspaceCommands::canCompareWithScanFile(const WorkspaceModel &model)
{
    // Needs no previous scan, unlike the command above: the other side comes from the file to be
    // chosen.
    return !model.isBusy() && model.scan();
}

bool WorkspaceCommands::canChooseFolder(const WorkspaceModel &model)
{
    // Asks only about an item being moved and not isBusy(), so being busy does not by itself stop
    // the user from turning to another folder.
    return !model.movingItem();
}

bool WorkspaceCommands::canGoUp(const WorkspaceModel &model)
{
    // Folder 0 has no level above it, but search results shown there can still be left by going
    // up. So folder 0 gives false, folder 0 with results gives true, and folder 7 gives true
    // either way, as long as the model is not busy.
    return !model.isBusy() && (model.folderID() != 0 || model.showsResults());
}

bool WorkspaceCommands::canGoBack(const WorkspaceModel &model)
{
    return !model.isBusy() && model.canGoBack();
}

bool WorkspaceCommands::canGoForward(const WorkspaceModel &model)
{
    return !model.isBusy() && model.canGoForward();
}

bool WorkspaceCommands::canOpenScanFile(const WorkspaceModel &model)
{
    // Shares the folder chooser's rule, so a change to that one applies here too.
    return canChooseFolder(model);
}

bool WorkspaceCommands::canRescan(const WorkspaceModel &model)
{
    // A scan file records another machine or another time: there is nothing
    // here to walk again.
    return model.source().has_value() && !model.isReadOnly() && !model.isBusy();
}

bool WorkspaceCommands::canExportScan(const WorkspaceModel &model)
{
    return model.canExportScan();
}

bool WorkspaceCommands::canMoveSelectionToTrash(const WorkspaceModel &model)
{
    // One movable item is enough: with three items of which one can be moved, the command is
    // enabled. With no items any_of gives false.
    const std::vector<EntryId> items = model.itemsToActOn();
    return std::any_of(items.cbegin(), items.cend(), [&](EntryId id) { return model.canMoveToTrash(id); });
}

std::optional<QString> WorkspaceCommands::selectedPath(const WorkspaceModel &model)
{
    // The selected id is checked against the current scan before it is used for a lookup, and an
    // item already removed counts as having no path. Copy's enablement and its action both rely on
    // this result, so they agree on what can be copied.
    const std::optional<EntryId> selection = model.selection();
    if (!selection || !model.scan() || !model.scan()->contains(*selection) || model.isRemoved(*selection))
        return std::nullopt;
    return model.scan()->entryURL(*selection);
}

// Works out every state from scratch, so it can be called at any time and any number of times. The
// zoom actions are left out, since the window enables them along with its plot.
void WorkspaceCommands::refresh()
{
    m_chooseFolder->setEnabled(canChooseFolder(m_model));
    m_openScanFile->setEnabled(canOpenScanFile(m_model));
    m_exportScan->setEnabled(canExportScan(m_model));
    m_goUp->setEnabled(canGoUp(m_model));
    m_goBack->setEnabled(canGoBack(m_model));
    m_goForward->setEnabled(canGoForward(m_model));
    m_rescan->setEnabled(canRescan(m_model));
    // With no refusal the tooltip is set empty, which clears an earlier reason; Qt then falls back
    // to the action's text.
    m_rescan->setToolTip(m_model.rescanRefusal().value_or(QString()));
    // A disabled action does not respond to its shortcuts, which leaves Delete and Ctrl+Backspace
    // to the text field while it has the focus.
    m_moveToTrash->setEnabled(!focusedTextField() && canMoveSelectionToTrash(m_model));
    m_moveToTrash->setToolTip(m_model.readOnlyRefusal().value_or(QString()));
    m_undoMove->setEnabled(!focusedTextField() && m_model.canUndoMove());
    m_showSkippedPaths->setEnabled(canShowSkippedPaths(m_model));
    m_showLargestFiles->setEnabled(canShowLargestFiles(m_model));
    m_compareWithScanFile->setEnabled(canCompareWithScanFile(m_model));
    m_compareWithPrevious->setEnabled(canCompareWithPrevious(m_model));
    // setChecked() emits toggled but not triggered, so updating the mark here does not run the
    // command and start or leave a comparison.
    m_compareWithPrevious->setChecked(m_model.comparison().has_value());
    refreshCopy();
}

void WorkspaceCommands::refreshCopy()
{
    QLineEdit *field = focusedTextField();
    // These are the conditions under which QLineEdit::copy() does something: there is selected
    // text, and it is not masked as in a password field.
    if (field)
        m_copy->setEnabled(field->hasSelectedText() && field->echoMode() == QLineEdit::Normal);
    else
        m_copy->setEnabled(selectedPath(m_model).has_value());
}

void WorkspaceCommands::copySelection()
{
    // A focused field takes the command even when nothing in it is selected. Returning here keeps
    // the item's path from landing on the clipboard in its place.
    if (QLineEdit *field = focusedTextField()) {
        field->copy();
        return;
    }
    if (const std::optional<QString> path = selectedPath(m_model))
        copyItemPath(*path);
}

void WorkspaceCommands::followTextField()
{
    QLineEdit *field = focusedTextField();
    // Without this return, focus coming back to the same field would needlessly redo its
    // connections. The followed field is held in a QPointer, which reads null once the field is
    // destroyed.
    if (field == m_followedField)
        return;
    // The old connections go first, so that at most one field drives Copy. Before any field was
    // followed the handles are empty, and disconnecting them does nothing.
    disconnect(m_fieldSelection);
    disconnect(m_fieldText);
    m_followedField = field;
    if (!field)
        return;
    // Both signals lead to the same update, since a new selection and an edit of the text can each
    // change whether there is something to copy.
    m_fieldSelection = connect(field, &QLineEdit::selectionChanged, this, &WorkspaceCommands::refreshCopy);
    m_fieldText = connect(field, &QLineEdit::textChanged, this, &WorkspaceCommands::refreshCopy);
}

QLineEdit *WorkspaceCommands::focusedTextField() const
{
    QWidget *focus = QApplication::focusWidget();
    // A text field in a dialog belongs to another top-level window and does not count, so null is
    // returned as if no field had the focus.
    if (!focus || focus->window() != &m_window)
        return nullptr;
    // The cast gives null for a focused widget that is not a QLineEdit, such as a list.
    return qobject_cast<QLineEdit *>(focus);
}
