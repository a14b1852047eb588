#include "VitrelPlot.h"

#include "BandButton.h"
#include "PlotTitleBlock.h"
#include "VitrelGlass.h"
#include "VitrelPointer.h"

#include "platform/ByteCountFormatter.h"
#include "spectrum/SharedColors.h"
#include "spectrum/SpectrumHitTest.h"
#include "spectrum/SpectrumHover.h"
#include "spectrum/SpectrumSector.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QSet>
#include <QToolTip>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

QList<std::int64_t> bandIdsOf(const SpectrumLayout &layout)
{
    QList<std::int64_t> ids;
    ids.reserve(layout.rays.size());
    for (const SpectrumRay &ray : layout.rays)
        ids.append(ray.band.id);
    return ids;
}

QString accessibleHintOf(const SpectrumBand &band)
{
    return band.kind == EntryKind::directory || band.isRemainder() ? VitrelPlot::tr("打开")
                                                                   : VitrelPlot::tr("选中文件");
}

} // namespace

VitrelPlot::VitrelPlot(QWidget *parent)
    : QWidget(parent)
    , m_titleBlock(new PlotTitleBlock(this))
    , m_upButton(new BandButton(36, this))
{
    // A click on the plot gives it the focus; Tab goes on from there
    // through the bands.
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(1, 1);

    m_upButton->setObjectName(u"vitrel-up"_s);
    m_upButton->setAccessibleName(tr("棱镜，返回上一级"));
    m_upButton->hide();
    connect(m_upButton, &QAbstractButton::clicked, this, &VitrelPlot::upRequested);
    m_titleBlock->hide();

    rebuildLayout();
    syncPointer();
}

VitrelPlot::~VitrelPlot() = default;

void VitrelPlot::setContent(const VitrelPlotContent &content)
{
    const bool placeChanged = m_hasContent
                           && (content.scope != m_content.scope || content.revision != m_content.revision);
    const QList<std::int64_t> shownIds = bandIdsOf(m_layout);
    m_content = content;
    rebuildLayout();
    // A new place, scan state or set of bands leaves nothing pointed at or
    // focused; the zoom stays.
    if (m_hasContent && (placeChanged || bandIdsOf(m_layout) != shownIds)) {
        if (m_hover && m_hover->target())
            m_hover->setTarget(std::nullopt);
        if (m_focusedBand) {
            m_focusedBand.reset();
            if (focusWidget() && focusWidget() != this && isAncestorOf(focusWidget()))
                setFocus(Qt::OtherFocusReason);
        }
    }
    m_hasContent = true;
    m_titleBlock->setTexts(content.title, content.caption, content.captionNote);
    placeChildren();
    update();
}

void VitrelPlot::zoomIn()
{
    zoomBy(keyboardZoomFactor, QRectF(rect()).center());
}

void VitrelPlot::zoomOut()
{
    zoomBy(1 / keyboardZoomFactor, QRectF(rect()).center());
}

void VitrelPlot::resetZoom()
{
    setCamera(SpectrumCamera());
    clearBandHover();
}

void VitrelPlot::setHover(SpectrumHover *hover)
{
    if (m_hover == hover)
        return;
    if (m_hover)
        disconnect(m_hover, nullptr, this, nullptr);
    m_hover = hover;
    if (m_hover)
        connect(m_hover, &SpectrumHover::targetChanged, this, qOverload<>(&QWidget::update));
    update();
}

void VitrelPlot::setCamera(const SpectrumCamera &camera)
{
    if (camera == m_camera)
        return;
    m_camera = camera;
    m_artworkStale = true;
    placeChildren();
    update();
}

std::optional<SpectrumRay> VitrelPlot::outlinedRay() const
{
    // Pointing at a row of the list outlines no ray: the row shows itself.
    return highlightedRay(m_layout, m_hover ? m_hover->target() : std::nullopt, m_focusedBand, m_content.selected);
}

void VitrelPlot::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    if (m_artworkStale || m_artworkPixmap.devicePixelRatio() != ratio
        || m_artworkPixmap.deviceIndependentSize() != QSizeF(size()))
        paintArtwork();

    QPainter painter(this);
    painter.drawPixmap(0, 0, m_artworkPixmap);

    // Drawn in layout coordinates; the widths are divided by the zoom so that
    // the outlines stay 4 and 1.5 points wide on screen. The marked items'
    // rays first, in the tint, so that the ray in focus shows above them.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(m_camera.transform());
    for (const SpectrumRay &marked : m_layout.rays) {
        if (m_content.marked.contains(marked.band.id))
            strokeOutline(painter, marked, sageColor());
    }
    if (const std::optional<SpectrumRay> ray = outlinedRay())
        strokeOutline(painter, *ray, inkColor());
}

void VitrelPlot::strokeOutline(QPainter &painter, const SpectrumRay &ray, const QColor &ink) const
{
    QColor shadow(Qt::black);
    shadow.setAlphaF(0.84f);
    for (const auto &[colour, width] : {std::pair{shadow, 4.0}, std::pair{ink, 1.5}}) {
        QPen pen(colour, width / m_camera.scale, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter.strokePath(ray.path, pen);
    }
}

void VitrelPlot::paintArtwork()
{
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        VitrelArtwork{m_layout, m_camera, vitrelGlassImage()}.paint(painter);
    }
    m_artworkPixmap = std::move(pixmap);
    m_artworkStale = false;
    ++m_artworkPaints;
}

void VitrelPlot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuildLayout();
    placeChildren();
}

bool VitrelPlot::event(QEvent *event)
{
    // The ray under the pointer tells where its item lies and what it holds;
    // the bands' buttons let the pointer through to here.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<SpectrumRay> ray = rayAt(m_layout, m_camera.toLayout(help->pos()));
        // The sample bands before any scan stand for nothing on disk.
        if (ray && isEnabled() && !ray->band.isSample())
            QToolTip::showText(help->globalPos(), bandToolTip(ray->band, QLocale()), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void VitrelPlot::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        syncPointer();
}

void VitrelPlot::rebuildLayout()
{
    SpectrumLayout layout = SpectrumLayout::build(m_content.bands, QSizeF(size()));
    if (layout == m_layout)
        return;
    m_layout = std::move(layout);
    m_artworkStale = true;
}

void VitrelPlot::placeChildren()
{
    syncBandButtons();

    const VitrelOptics &optics = m_layout.geometry.optics;
    const QPointF glassCentre = m_camera.toScreen(optics.glassBounds.center());
    m_upButton->centreOn(glassCentre);
    // Screen readers only find the up button while it shows on the plot.
    m_upButton->setVisible(m_content.canGoUp && QRectF(rect()).contains(glassCentre));

    const QPointF fanTop = fanPoint(fanAngle(0), SpectrumLayout::innerRadiusFactor, m_layout.geometry);
    m_titleBlock->place(m_camera.toScreen(optics.receiver), m_camera.toScreen(fanTop), QSizeF(size()),
                        m_camera.isZoomed());
    syncPointer();
}

void VitrelPlot::syncBandButtons()
{
    const QList<SpectrumRay> rays = accessibleRays(m_layout, m_camera, QSizeF(size()));
    QSet<std::int64_t> shown;
    QList<BandButton *> ordered;
    QWidget *previous = nullptr;
    for (const SpectrumRay &ray : rays) {
        const SpectrumBand &band = ray.band;
        shown.insert(band.id);
        BandButton *&button = m_bandButtons[band.id];
        if (!button) {
            button = new BandButton(18, this);
            const std::int64_t id = band.id;
            connect(button, &QAbstractButton::clicked, this, [this, id] {
                // A copy: activating may lay the plot out anew.
                if (const SpectrumBand *shown = bandOf(id))
                    Q_EMIT activated(SpectrumBand(*shown));
            });
            connect(button, &BandButton::focusChanged, this,
                    [this, id](bool focused) { bandFocusChanged(id, focused); });
        }
        button->setObjectName(u"spectrum-band-"_s + band.name);
        button->setAccessibleName(band.name);
        button->setAccessibleValueAndHint(formatShownSize(band.size()), accessibleHintOf(band));
        button->centreOn(m_camera.toScreen(ray.anchor));
        button->show();
        // Tab goes from the plot through the fan, then to the glass.
        QWidget::setTabOrder(previous ? previous : this, button);
        previous = button;
        ordered.append(button);
    }
    if (previous)
        QWidget::setTabOrder(previous, m_upButton);
    putInDisplayOrder(ordered);

    for (auto it = m_bandButtons.begin(); it != m_bandButtons.end();) {
        if (shown.contains(it.key())) {
            ++it;
            continue;
        }
        BandButton *button = it.value();
        // A band that left the view cannot keep the focus; the plot takes it.
        if (button->hasFocus())
            setFocus(Qt::OtherFocusReason);
        if (m_focusedBand == it.key())
            m_focusedBand.reset();
        it = m_bandButtons.erase(it);
        // Activating this very button may be what brought the new content:
        // out of the plot at once, deleted once its click has returned.
        button->hide();
        button->setParent(nullptr);
        button->deleteLater();
    }
}

void VitrelPlot::putInDisplayOrder(const QList<BandButton *> &buttons)
{
    // Screen readers list the plot's children in the order of its child
    // list, which raising rearranges: the bands around the fan, then the
    // glass. Done only when the order changed, as raising repaints.
    QList<QObject *> wanted(buttons.cbegin(), buttons.cend());
    wanted.append(m_upButton);
    QList<QObject *> present;
    for (QObject *child : children()) {
        if (wanted.contains(child))
            present.append(child);
    }
    if (present == wanted)
        return;
    for (QObject *button : std::as_const(wanted))
        static_cast<QWidget *>(button)->raise();
}

void VitrelPlot::syncPointer()
{
    if (!isEnabled()) {
        // A pan cut short leaves no closed hand behind.
        m_pointer.reset();
        unsetCursor();
        return;
    }
    if (!m_pointer) {
        m_pointer = std::make_unique<VitrelPointer>(this);
        connect(m_pointer.get(), &VitrelPointer::activated, this, &VitrelPlot::activated);
        connect(m_pointer.get(), &VitrelPointer::upRequested, this, &VitrelPlot::upRequested);
        connect(m_pointer.get(), &VitrelPointer::hovered, this, [this](const std::optional<SpectrumRay> &ray) {
            if (m_hover)
                hoverRay(*m_hover, ray);
        });
        connect(m_pointer.get(), &VitrelPointer::magnifyRequested, this, &VitrelPlot::zoomBy);
        connect(m_pointer.get(), &VitrelPointer::panRequested, this, [this](double dx, double dy) {
            setCamera(pan(m_camera, dx, dy));
            clearBandHover();
        });
        m_pointer->drag = [this](std::int64_t bandId) -> std::optional<QByteArray> {
            return dragPayload ? dragPayload(bandId) : std::nullopt;
        };
        m_pointer->draggedItemCount = [this] { return draggedItemCount ? draggedItemCount() : 1; };
    }
    m_pointer->setLayout(m_layout);
    m_pointer->setCamera(m_camera);
    m_pointer->setVitrel(m_content.canGoUp ? std::optional(m_layout.geometry.optics.outline) : std::nullopt);
}

void VitrelPlot::zoomBy(double factor, QPointF anchor)
{
    setCamera(zoom(m_camera, factor, anchor));
    clearBandHover();
}

void VitrelPlot::clearBandHover()
{
    if (m_hover && m_hover->target() && std::holds_alternative<SpectrumHover::Band>(*m_hover->target()))
        m_hover->setTarget(std::nullopt);
}

void VitrelPlot::bandFocusChanged(std::int64_t bandId, bool focused)
{
    if (focused)
        m_focusedBand = bandId;
    else if (m_focusedBand == bandId)
        m_focusedBand.reset();
    update();
    if (const SpectrumBand *shown = focused ? bandOf(bandId) : nullptr)
        Q_EMIT bandFocused(*shown);
}

void VitrelPlot::contextMenuEvent(QContextMenuEvent *event)
{
    // From the keyboard the focused band's button asks, and the request
    // reaches the plot from there; the pointer asks for the ray it is on.
    std::optional<SpectrumBand> band;
    if (event->reason() == QContextMenuEvent::Keyboard) {
        if (const SpectrumBand *focused = m_focusedBand ? bandOf(*m_focusedBand) : nullptr)
            band = *focused;
    } else if (const std::optional<SpectrumRay> ray = rayAt(m_layout, m_camera.toLayout(event->pos()))) {
        band = ray->band;
    }
    if (!band || band->isSample()) {
        event->ignore();
        return;
    }
    Q_EMIT bandMenuRequested(*band, event->globalPos());
}

const SpectrumBand *VitrelPlot::bandOf(std::int64_t bandId) const
{
    const auto ray = std::find_if(m_layout.rays.cbegin(), m_layout.rays.cend(),
                                  [bandId](const SpectrumRay &candidate) { return candidate.band.id == bandId; });
    return ray == m_layout.rays.cend() ? nullptr : &ray->band;
}
