/*
 * Builds a new dialog for each request, opening in the model's chooser folder. show() returns
 * before the user has answered, so the picked path reaches the model later, through the dialog's
 * signal.
 */
#include "FolderChooser.h"

#include "ChooserIconProvider.h"

#include "workspace/WorkspaceModel.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>

using namespace Qt::StringLiterals;

QFileDialog *showFolderChooser(WorkspaceModel &model, QWidget *window)
{
    // With no window given and none active, owner stays null and the dialog becomes non-modal.
    QWidget *owner = window ? window : QApplication::activeWindow();
    auto *dialog = new QFileDialog(owner, QCoreApplication::translate("FolderChooser", "选取要扫描的文件夹"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setDirectory(model.chooserFolder());
    dialog->setIconProvider(ChooserIconProvider::instance());
    dialog->setLabelText(QFileDialog::Accept, QCoreApplication::translate("FolderChooser", "扫描"));
    // Attached to its window like a sheet; without one it stands on its own.
    dialog->setWindowModality(owner ? Qt::WindowModal : Qt::NonModal);

    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [model = QPointer<WorkspaceModel>(&model)](const QString &folder) {
                         // The dialog may outlive the model, so the pointer is tested when the
                         // answer arrives.
                         if (model)
                             model->scanChosenFolder(folder);
                     });
    dialog->show();
    return dialog;
}

void connectFolderChooser(WorkspaceModel &model, QWidget *window)
{
    // As the connection's context object, window must not be null.
    QObject::connect(&model, &WorkspaceModel::folderChooserRequested, window,
                     [&model, window] { showFolderChooser(model, window); });
}
