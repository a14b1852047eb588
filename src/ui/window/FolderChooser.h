#pragma once

class QFileDialog;
class QWidget;
class WorkspaceModel;

// The folder chooser: a dialog for picking one folder, titled
// "选取要扫描的文件夹" with the confirm button "扫描". It holds the model weakly;
// when the user confirms a folder and the model still exists, the folder is
// scanned with WorkspaceModel::scanChosenFolder. Any other answer does nothing.

// Shows the chooser window-modal on `window` (by default the active window),
// or free-standing when there is none, and returns at once. The dialog
// deletes itself when it closes.
QFileDialog *showFolderChooser(WorkspaceModel &model, QWidget *window = nullptr);

// Shows the chooser on `window` whenever the model asks for it
// (WorkspaceModel::chooseFolder); the connection ends with either of them.
void connectFolderChooser(WorkspaceModel &model, QWidget *window);
