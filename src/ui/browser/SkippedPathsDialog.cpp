#include "SkippedPathsDialog.h"

#include "ui/common/PanelStyle.h"

#include "platform/PluralCount.h"
#include "workspace/WorkspaceModel.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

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
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(QCoreApplication::translate("SkippedPathsDialog", "未计入的路径"));
    // Dark as the window it belongs to, whatever the desktop's scheme.
    dialog->setPalette(PanelStyle::darkPanelPalette(dialog->palette()));
    dialog->setAutoFillBackground(true);

    const EntryId folder = model.folderID();
    const std::int64_t total = model.scan() ? model.scan()->skipped(folder) : 0;
    const std::vector<SkippedPath> paths = model.skippedPaths(folder, shownLimit);

    auto *layout = new QVBoxLayout(dialog);
    const QString name = model.scan() ? model.scan()->entry(folder).nameString() : QString();
    auto *heading = new QLabel(QCoreApplication::translate("SkippedPathsDialog", "“%1”中有 %2 个路径未计入大小：",
                                                           nullptr, pluralCount(total))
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
    // A long path gives way in its middle, where its folders are; the
    // reason, short, is always read whole, in a column as wide as it needs.
    list->setTextElideMode(Qt::ElideMiddle);
    const QAbstractItemView *view = list;
    const QFontMetrics metrics = list->fontMetrics();
    const int reasonWidth = std::max(list->header()->sectionSizeHint(1), view->sizeHintForColumn(1))
                          + 2 * metrics.averageCharWidth();
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    list->header()->setStretchLastSection(false);
    list->header()->resizeSection(1, reasonWidth);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(list, 1);
    if (static_cast<std::int64_t>(paths.size()) < total) {
        // Folders hold some of the trouble as a count, not as paths of their own.
        auto *note = new QLabel(QCoreApplication::translate("SkippedPathsDialog",
                                                            "只列出了 %1 条，有些文件夹中的项目合为一条。")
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

    // Room for the reasons and a fair share of each path, within the screen.
    QSize size(std::max(620, reasonWidth + metrics.averageCharWidth() * 48), metrics.height() * 18);
    if (const QScreen *screen = owner ? owner->screen() : nullptr)
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog->resize(size);

    // The list is of one place in one scan.
    using Change = WorkspaceModel::Change;
    QObject::connect(&model, &WorkspaceModel::changed, dialog, [dialog](WorkspaceModel::Changes what) {
        if (what.testAnyFlags({Change::Scan, Change::FolderID, Change::Removed}))
            dialog->close();
    });

    dialog->open();
    return dialog;
}
