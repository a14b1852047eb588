#pragma once

#include "spectrum/SpectrumBand.h"
#include "spectrum/SpectrumHover.h"

#include <QLocale>
#include <QString>
#include <QWidget>

#include <optional>

class SpectrumLegend;
class SpectrumList;
class VitrelPlot;
class WorkspaceModel;

// What the window shows once a scan exists: the spectrum plot of the current
// page on the left above the legend of its classes, and the list of the same
// bands on the right, sharing one hover target so that pointing at either
// outlines the other.
class SpectrumWorkspace : public QWidget
{
    Q_OBJECT

public:
    explicit SpectrumWorkspace(WorkspaceModel &model, QWidget *parent = nullptr);

    VitrelPlot *plot() const { return m_plot; }
    SpectrumList *list() const { return m_list; }
    SpectrumLegend *legend() const { return m_legend; }
    SpectrumHover &hover() { return m_hover; }

    // The list's width for the workspace's width: 28.5 % of it, within 260 …
    // 348 at the design's font size, and wider bounds for a larger font.
    static int listWidth(int workspaceWidth);

    // The lines of the plot's title block for the model as it is now.
    struct PlotTexts {
        QString title;
        std::optional<QString> caption;
        std::optional<QString> captionNote;

        friend bool operator==(const PlotTexts &, const PlotTexts &) = default;
    };
    static PlotTexts plotTexts(const WorkspaceModel &model, const QLocale &locale = QLocale());

    // After the user's place changed (a folder opened, the page turned, a
    // search closed, a move, a scan), the keyboard focus goes back to the
    // selected item's row, or to the list, unless the user is busy elsewhere
    // in the window (typing a search, on a crumb): the keys then act on what
    // is highlighted, not on a row that left or on nothing.
    void keepFocusOnSelection();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void activate(const SpectrumBand &band);

    WorkspaceModel &m_model;
    SpectrumHover m_hover;
    VitrelPlot *m_plot;
    SpectrumList *m_list;
    SpectrumLegend *m_legend;
};
