/*
 * Builds the non-blocking file dialogs for opening, comparing and exporting scans. They all start
 * in makeDialog, which sets the owner, modality, start folder, filters and icons; the open and
 * compare dialogs then share showReadChooser and differ only in their texts and the model method
 * they pass. The chosen path comes back later through fileSelected, which calls the model if it
 * still exists. The export dialog also gets a suggested name, worked out from the scan's source.
 */
#include "ScanFileChooser.h"

#include "ChooserIconProvider.h"

#include "workspace/WorkspaceModel.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The dialog starts with the first filter; the second lets the user reach scan files with other
// extensions. The export dialog offers the same two.
QStringList scanFileFilters()
{
    return {QCoreApplication::translate("ScanFileChooser", "扫描文件 (*.json *.json.gz *.json.zst)"),
            QCoreApplication::translate("ScanFileChooser", "所有文件 (*)")};
}

// A dialog on `window`, attached like a sheet; without one it stands on its
// own. It starts where the user is, not in the working directory.
QFileDialog *makeDialog(const WorkspaceModel &model, QWidget *window, const QString &title)
{
    // With neither a given nor an active window the owner stays null: the dialog then has no
    // parent to free it, and closing it is what deletes it.
    QWidget *owner = window ? window : QApplication::activeWindow();
    auto *dialog = new QFileDialog(owner, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setDirectory(model.chooserFolder());
    dialog->setWindowModality(owner ? Qt::WindowModal : Qt::NonModal);
    dialog->setNameFilters(scanFileFilters());
    dialog->setIconProvider(ChooserIconProvider::instance());
    return dialog;
}

} // namespace

QString suggestedExportName(const ScanSource &source)
{
    // A source named "a/b.json.gz" becomes "a-b.json.gz", loses its extension if it is a scan
    // file, and comes out as "a-b.json".
    QString stem = source.name;
    stem.replace(u'/', u'-');
    if (source.isScanFile()) {
        for (const QString &suffix : {u".json.gz"_s, u".json.zst"_s, u".json"_s}) {
            // The size test keeps a file called just ".json" from losing its whole name. At most
            // one suffix goes: "x.json.json" gives the stem "x.json".
            if (stem.endsWith(suffix, Qt::CaseInsensitive) && stem.size() > suffix.size()) {
                stem.chop(suffix.size());
                break;
            }
        }
    }
    // An empty name, or "/" turned into "-", says nothing useful, so a general word takes its
    // place.
    return (stem.isEmpty() || stem == u"-"_s ? QCoreApplication::translate("ScanFileChooser", "扫描") : stem)
         + u".json"_s;
}

namespace {

// A chooser of one scan file to read, handed to `read` once chosen.
QFileDialog *showReadChooser(WorkspaceModel &model, QWidget *window, const QString &title, const QString &accept,
                             void (WorkspaceModel::*read)(const QString &))
{
    QFileDialog *dialog = makeDialog(model, window, title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setLabelText(QFileDialog::Accept, accept);
    // The dialog is the connection's context, so the handler goes with it. The model may be
    // destroyed while the dialog is open; the QPointer then reads null and the choice is dropped.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [model = QPointer<WorkspaceModel>(&model), read](const QString &path) {
                         if (model)
                             (model->*read)(path);
                     });
    dialog->show();
    return dialog;
}

} // namespace

QFileDialog *showScanFileChooser(WorkspaceModel &model, QWidget *window)
{
    return showReadChooser(model, window, QCoreApplication::translate("ScanFileChooser", "打开扫描文件"),
                           QCoreApplication::translate("ScanFileChooser", "打开"), &WorkspaceModel::openScanFile);
}

QFileDialog *showComparisonFileChooser(WorkspaceModel &model, QWidget *window)
{
    return showReadChooser(model, window, QCoreApplication::translate("ScanFileChooser", "与扫描文件比较"),
                           QCoreApplication::translate("ScanFileChooser", "比较"),
                           &WorkspaceModel::compareWithScanFile);
}

void connectScanFileChooser(WorkspaceModel &model, QWidget *window)
{
    // Capturing the model by reference is sound because the connection ends when the model or the
    // window is destroyed.
    QObject::connect(&model, &WorkspaceModel::scanFileChooserRequested, window,
                     [&model, window] { showScanFileChooser(model, window); });
    QObject::connect(&model, &WorkspaceModel::comparisonFileChooserRequested, window,
                     [&model, window] { showComparisonFileChooser(model, window); });
}

QFileDialog *showScanExportChooser(WorkspaceModel &model, QWidget *window)
{
    QFileDialog *dialog = makeDialog(model, window, QCoreApplication::translate("ScanFileChooser", "导出扫描"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, which ExistingFile would refuse.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setLabelText(QFileDialog::Accept, QCoreApplication::translate("ScanFileChooser", "导出"));
    // Plain JSON unless the name typed asks for compression.
    dialog->setDefaultSuffix(u"json"_s);
    // Without a source there is no name to suggest, and the name field is left as it is.
    if (const std::optional<ScanSource> &source = model.source())
        dialog->selectFile(suggestedExportName(*source));
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [model = QPointer<WorkspaceModel>(&model)](const QString &path) {
                         if (model)
                             model->exportScan(path);
                     });
    dialog->show();
    return dialog;
}
