#pragma once

#include <QString>

struct ScanSource;

class QFileDialog;
class QWidget;
class WorkspaceModel;

// The file dialogs for scan files. Each holds the model weakly and shows
// window-modal on `window` (by default the active window), returning at
// once; the dialog deletes itself when it closes. Any answer but a confirmed
// file does nothing.

// "打开扫描文件": picks a scan file (.json, .json.gz, .json.zst or any file)
// and opens it with WorkspaceModel::openScanFile.
QFileDialog *showScanFileChooser(WorkspaceModel &model, QWidget *window = nullptr);

// "与扫描文件比较": picks a scan file of an earlier time and compares the
// scan shown with it, by WorkspaceModel::compareWithScanFile.
QFileDialog *showComparisonFileChooser(WorkspaceModel &model, QWidget *window = nullptr);

// Shows the scan file choosers on `window` whenever the model asks for them
// (WorkspaceModel::chooseScanFile, chooseComparisonFile); the connections
// end with either of them.
void connectScanFileChooser(WorkspaceModel &model, QWidget *window);

// "导出扫描": picks where to write the shown scan, suggesting the source's
// name with ".json", and exports it with WorkspaceModel::exportScan.
QFileDialog *showScanExportChooser(WorkspaceModel &model, QWidget *window = nullptr);

// The file name the export suggests: the source's name with ".json", a scan
// file's own extension replaced, any slash made a dash.
QString suggestedExportName(const ScanSource &source);
