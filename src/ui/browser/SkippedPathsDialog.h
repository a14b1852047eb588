#pragma once

class QDialog;
class QWidget;
class WorkspaceModel;

// The paths below the current folder that the scan did not count, each with
// why: a folder that could not be read, an item on another volume. Opened
// from the list's "N 个路径未计入" note, window-modal on the window of
// `parent`; it deletes itself when closed, and closes by itself when the
// place it lists changes.
QDialog *showSkippedPaths(WorkspaceModel &model, QWidget *parent);
