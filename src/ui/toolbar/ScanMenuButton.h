#pragma once

#include <QToolButton>

class QMenu;
class WorkspaceModel;
struct ScanSource;

// The toolbar's scan menu, labelled with the place whose scan is shown (the
// system disk before there is one): scans the system disk, the home folder
// or a mounted volume, opens the folder chooser and, once something was
// scanned, scans it again. Unusable while an item is
// being moved to the Trash.
class ScanMenuButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ScanMenuButton(WorkspaceModel &model, QWidget *parent = nullptr);

    // How wide the label may be: the design's width, wider with a larger font.
    static int labelWidth();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void refreshLabel();
    // `menuText` is ready for the menu: names in it have their "&" escaped.
    void addScanItem(const QString &menuText, const ScanSource &source);

    WorkspaceModel &m_model;
    QMenu *m_menu;
};
