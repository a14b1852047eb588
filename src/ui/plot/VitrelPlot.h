#pragma once

#include "VitrelArtwork.h"

#include "spectrum/SpectrumBand.h"
#include "spectrum/SpectrumCamera.h"
#include "spectrum/SpectrumLayout.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class BandButton;
class QColor;
class QPainter;
class PlotTitleBlock;
class SpectrumHover;
class VitrelPointer;

// What the plot shows, as the view that hosts it reads it from the model.
struct VitrelPlotContent {
    QList<SpectrumBand> bands;            // of the current page, in list order
    QUuid revision;                       // the model's revision: a change clears hover and focus
    std::int64_t scope = 0;               // the current folder's id, -2 for the welcome view
    std::optional<std::int64_t> selected; // outlined when nothing is hovered or focused
    QList<std::int64_t> marked;           // every ray of these outlined in the tint
    QString title;                        // the title block is left out when empty
    std::optional<QString> caption;       // large second line, a byte total
    std::optional<QString> captionNote;   // small third line
    bool canGoUp = false;                 // the glass acts as "up"

    friend bool operator==(const VitrelPlotContent &, const VitrelPlotContent &) = default;
};

// The interactive spectrum: the fan of the current page's bands with the glass
// and its light, an outline around the ray in focus, the title block, one
// invisible focusable button per band the keyboard can reach (Tab and screen
// readers meet them around the fan), an "up" button on the glass, and the
// pointer layer. It lays the bands out for its own
// size, keeps its zoom and pan across navigation, and shares what the pointer
// is over with the list beside it through a SpectrumHover.
//
// While the widget is disabled (the model is busy) the buttons are disabled
// and the pointer layer is gone; the picture and the title stay.
class VitrelPlot : public QWidget
{
    Q_OBJECT

public:
    explicit VitrelPlot(QWidget *parent = nullptr);
    ~VitrelPlot() override;

    const VitrelPlotContent &content() const { return m_content; }
    void setContent(const VitrelPlotContent &content);

    // The hover target shared with the list; none (the welcome view) turns
    // hovering off. Not owned.
    void setHover(SpectrumHover *hover);

    // The drag payload of an item; nothing when it may not be dragged, and
    // nothing is dragged while this is unset.
    std::function<std::optional<QByteArray>(std::int64_t bandId)> dragPayload;
    // How many items the drag whose payload was just given carries, for its
    // picture; one unless set.
    std::function<int()> draggedItemCount;

    const SpectrumLayout &spectrumLayout() const { return m_layout; }
    const SpectrumCamera &camera() const { return m_camera; }
    void setCamera(const SpectrumCamera &camera);
    // The band whose button has the keyboard focus.
    std::optional<std::int64_t> focusedBand() const { return m_focusedBand; }
    // The ray drawn with an outline now, if any: the ray pointed at, or else
    // the widest ray of the focused band or of the selected entry; none
    // while the pointer is over a row of the list.
    std::optional<SpectrumRay> outlinedRay() const;
    // How often the artwork itself was painted; hover, focus and title
    // changes reuse the last picture.
    int artworkPaintCount() const { return m_artworkPaints; }

    // One zoom step of the zoom commands.
    static constexpr double keyboardZoomFactor = 1.25;
    // The zoom commands: one step in or out around the centre, and back to
    // the whole fan.
    void zoomIn();
    void zoomOut();
    void resetZoom();

Q_SIGNALS:
    // Activate a band: a click on its ray, or Return or Space on its button.
    void activated(const SpectrumBand &band);
    // Go up: a click on the glass or its button.
    void upRequested();
    // The keyboard focus moved onto a band's button. The host selects its
    // item, so that the outlined ray is the one the commands act on.
    void bandFocused(const SpectrumBand &band);
    // The menu of a band was asked for: the right button on its ray, or the
    // Menu key or Shift+F10 on its button. Never for the sample bands.
    void bandMenuRequested(const SpectrumBand &band, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void rebuildLayout();
    void placeChildren();
    void syncBandButtons();
    void putInDisplayOrder(const QList<BandButton *> &buttons);
    void syncPointer();
    void zoomBy(double factor, QPointF anchor);
    void clearBandHover();
    void bandFocusChanged(std::int64_t bandId, bool focused);
    // The band of the laid-out rays with this id, if one is shown.
    const SpectrumBand *bandOf(std::int64_t bandId) const;
    void paintArtwork();
    void strokeOutline(QPainter &painter, const SpectrumRay &ray, const QColor &ink) const;

    VitrelPlotContent m_content;
    bool m_hasContent = false;
    QPointer<SpectrumHover> m_hover;
    SpectrumLayout m_layout;
    SpectrumCamera m_camera;
    std::optional<std::int64_t> m_focusedBand;

    QPixmap m_artworkPixmap;
    bool m_artworkStale = true;
    int m_artworkPaints = 0;

    PlotTitleBlock *m_titleBlock;
    BandButton *m_upButton;
    QHash<std::int64_t, BandButton *> m_bandButtons;
    std::unique_ptr<VitrelPointer> m_pointer;
};
