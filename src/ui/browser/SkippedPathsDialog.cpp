/*
 * Builds a window-modal dialog listing what the scan left out below the model's current folder,
 * one row per path with its reason. The total comes from the scan and the rows from the model, up
 * to a limit, so a note appears when the rows are fewer than the total. The content is read once;
 * a model change that could make it stale closes the dialog instead of refilling it.
 */
#include "SkippedPathsDialog.h"

#include "ui/common/PanelStyle.h"

#include "platform/PluralCount.h"
#include "workspace/WorkspaceModel.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Enough to see what went wrong; a whole unreadable disk is not listed line
// by line.
constexpr std::size_t shownLimit = 1000;

} // namespace

QDialog *showSkippedPaths(WorkspaceModel &model, QWidget *parent)
{
    QWidget *owner = parent ? parent->window() : nullptr;
    auto *dialog = new QDialog(owner);
    dialog->setObjectName(u"skipped-paths"_s);
    // Closing deletes the dialog, so a caller must not use the returned pointer after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(QCoreApplication::translate("SkippedPathsDialog", "未计入的路径"));
    dialog->resize(620, 360);

    const EntryId folder = model.folderID();
    const std::int64_t total = model.scan() ? model.scan()->skipped(folder) : 0;
    const std::vector<SkippedPath> paths = model.skippedPaths(folder, shownLimit);

    auto *layout = new QVBoxLayout(dialog);
    const QString name = model.scan() ? model.scan()->entry(folder).nameString() : QString();
    // The total is passed twice: through pluralCount to choose the plural form, and as
    // locale-formatted text for %2. Filling both places in one arg call keeps a folder name that
    // contains "%2" from being substituted itself.
    auto *heading = new QLabel(
        QCoreApplication::translate("SkippedPathsDialog", "“%1”中有 %2 个路径未计入大小：", nullptr, pluralCount(total))
            .arg(name, QLocale().toString(total)),
        dialog);
    heading->setWordWrap(true);
    PanelStyle::setTextStyle(heading, PanelStyle::TextStyle::body);
    layout->addWidget(heading);

    auto *list = new QTreeWidget(dialog);
    list->setObjectName(u"skipped-paths-list"_s);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels({QCoreApplication::translate("SkippedPathsDialog", "路径"),
                           QCoreApplication::translate("SkippedPathsDialog", "原因")});
    for (const SkippedPath &path : paths) {
        auto *item = new QTreeWidgetItem(list, {path.path, path.reason});
        item->setToolTip(0, path.path);
    }
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // A tree's last column stretches by default; turned off, the reasons keep the width of their
    // content and the paths take the rest.
    list->header()->setStretchLastSection(false);
    layout->addWidget(list, 1);
    // With 1,000 rows for a total of 5,000 the note appears; with 3 rows for 3 it does not.
    if (static_cast<std::int64_t>(paths.size()) < total) {
        // Folders hold some of the trouble as a count, not as paths of their own.
        auto *note = new QLabel(
            QCoreApplication::translate("SkippedPathsDialog", "只列出了 %1 条，有些文件夹中的项目合为一条。")
                .arg(QLocale().toString(static_cast<qlonglong>(paths.size()))),
            dialog);
        note->setWordWrap(true);
        PanelStyle::setTextStyle(note, PanelStyle::TextStyle::caption);
        layout->addWidget(note);
    }

    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *close = buttons->addButton(QCoreApplication::translate("SkippedPathsDialog", "好"),
                                            QDialogButtonBox::AcceptRole);
    close->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);

    // The list is of one place in one scan.
    using Change = WorkspaceModel::Change;
    // The dialog is the connection's context object, so the connection ends when the dialog is
    // deleted.
    QObject::connect(&model, &WorkspaceModel::changed, dialog, [dialog](WorkspaceModel::Changes what) {
        if (what.testAnyFlags({Change::Scan, Change::FolderID, Change::Removed}))
            dialog->close();
    });

    // open() returns at once, unlike exec(), so the caller gets the dialog while it is still
    // showing.
    dialog->open();
    return dialog;
}
