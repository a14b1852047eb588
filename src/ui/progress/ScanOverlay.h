#pragma once

#include <QWidget>

class ScanProgressPanel;
class WorkspaceModel;

// The overlay on the window's content while a scan the user started
// runs: black at 83 % opacity with the scan progress panel in the middle.
// It takes every pointer event, so that nothing beneath can be used. The
// quiet refresh after a move to the Trash shows no overlay.
//
// It keeps itself over the widget it covers (the window's content, so that
// the menus and the toolbar stay usable and a new source can replace the scan
// in flight), and shows and hides itself as the model's scan in flight comes
// and goes.
class ScanOverlay : public QWidget
{
    Q_OBJECT

public:
    static constexpr double dimming = 0.83;

    // `covered` is a child of `parent`.
    ScanOverlay(WorkspaceModel &model, QWidget *covered, QWidget *parent);

    ScanProgressPanel *panel() const { return m_panel; }

    // Whether the overlay shows for the model as it is now.
    static bool isWanted(const WorkspaceModel &model);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void fitCovered();

    WorkspaceModel &m_model;
    ScanProgressPanel *m_panel;
    QWidget *m_covered;
};
