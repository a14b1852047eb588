#pragma once

#include <QWidget>

class QLabel;
class VitrelPlot;
class WindowState;
class WorkspaceModel;

// What the window shows before there is a scan: the title, a hint that says
// where to start (the search field when it is open, else the title bar), and
// a decorative spectrum of one equal band per file type that nobody can
// point at and screen readers pass over.
class WelcomeView : public QWidget
{
    Q_OBJECT

public:
    WelcomeView(WorkspaceModel &model, WindowState &window, QWidget *parent = nullptr);

    QLabel *title() const { return m_title; }
    QLabel *hint() const { return m_hint; }
    VitrelPlot *plot() const { return m_plot; }

    static QString hintText(bool showSearch);

private:
    void refresh();

    WorkspaceModel &m_model;
    WindowState &m_window;
    QLabel *m_title;
    QLabel *m_hint;
    VitrelPlot *m_plot;
};
