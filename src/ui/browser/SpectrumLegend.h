#pragma once

#include "scan/table/FileSpectrum.h"

#include <QList>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class LegendChip;
class LinkButton;
class QGridLayout;
class WorkspaceModel;

// One file class of what the plot shows: the bytes its lanes hold across
// the items shown (a folder's children, or the matches of a search), and
// their share of all the bytes shown.
struct LegendLane {
    FileSpectrum spectrum = FileSpectrum::unknown;
    std::int64_t bytes = 0;
    double share = 0; // 0 … 1

    friend bool operator==(const LegendLane &, const LegendLane &) = default;
};

// The classes that hold bytes in what the model shows now, largest first
// (spectrum order among equals); classes holding nothing are left out.
std::vector<LegendLane> legendLanes(const WorkspaceModel &model);

// The legend under the plot: each class's colour, name, total and share of
// what is shown, largest first, as buttons the keyboard reaches, then a link
// to the largest files of every class.
class SpectrumLegend : public QWidget
{
    Q_OBJECT

public:
    explicit SpectrumLegend(WorkspaceModel &model, QWidget *parent = nullptr);

    // The chips shown now, in their order.
    QList<LegendChip *> chips() const;

Q_SIGNALS:
    // A class's chip, or (nothing) the largest files of every class.
    void activated(std::optional<FileSpectrum> spectrum);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void refreshEnabled();
    // Puts the chips of the lanes in as many columns as the width holds.
    void layOut();
    int columnsFor(int width) const;

    WorkspaceModel &m_model;
    QGridLayout *m_grid;
    LinkButton *m_allFiles = nullptr;
    QList<LegendChip *> m_chips; // one per class, in spectrum order
    std::vector<LegendLane> m_lanes;
    int m_columns = 0; // as laid out; 0 when the chips must be laid out again
};
