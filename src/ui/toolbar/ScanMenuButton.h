#pragma once

#include <QToolButton>

class QMenu;
class WorkspaceModel;
struct ScanSource;

// The toolbar's scan menu, labelled with the startup disk: scans the startup
// disk, the home folder or a mounted volume, opens the folder chooser and,
// once something was scanned, scans it again. Unusable while an item is
// being moved to the Trash.
class ScanMenuButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ScanMenuButton(WorkspaceModel &model, QWidget *parent = nullptr);

private:
    void refresh();
    // `menuText` is ready for the menu: names in it have their "&" escaped.
    void addScanItem(const QString &menuText, const ScanSource &source);

    WorkspaceModel &m_model;
    QMenu *m_menu;
};
