#include "PointerRules.h"

#include "spectrum/SpectrumHitTest.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

PointerAction action(PointerAction::Kind kind)
{
    PointerAction result;
    result.kind = kind;
    return result;
}

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

void PointerRules::setLayout(const SpectrumLayout &layout)
{
    m_layout = layout;
}

void PointerRules::setCamera(const SpectrumCamera &camera)
{
    m_camera = camera;
}

void PointerRules::setVitrel(const std::optional<QPainterPath> &vitrel)
{
    m_vitrel = vitrel;
}

std::optional<SpectrumRay> PointerRules::rayUnder(QPointF viewPoint) const
{
    if (!m_layout)
        return std::nullopt;
    return rayAt(*m_layout, m_camera.toLayout(viewPoint));
}

bool PointerRules::onGlass(QPointF viewPoint) const
{
    return m_vitrel && glassHit(*m_vitrel, m_camera.toLayout(viewPoint));
}

// The open hand offers to pan where a press would pan: off the rays of a
// zoomed plot.
Qt::CursorShape PointerRules::restingCursor(const std::optional<SpectrumRay> &rayUnderPointer) const
{
    return !rayUnderPointer && m_camera.isZoomed() ? Qt::OpenHandCursor : Qt::ArrowCursor;
}

PointerAction PointerRules::press(QPointF viewPoint)
{
    Press press;
    press.point = viewPoint;
    // The glass takes the press only where it may go up; otherwise whatever
    // is drawn under it does.
    press.onGlass = onGlass(viewPoint);
    if (!press.onGlass)
        press.ray = rayUnder(viewPoint);
    m_press = press;
    m_clicked = false;
    return {};
}

PointerAction PointerRules::pressAgain(QPointF viewPoint)
{
    if (m_clicked) {
        m_clicked = false;
        return {};
    }
    return press(viewPoint);
}

PointerAction PointerRules::move(QPointF viewPoint)
{
    if (m_press)
        return drag(*m_press, viewPoint);

    PointerAction hover = action(PointerAction::Kind::hover);
    hover.ray = rayUnder(viewPoint);
    hover.cursor = restingCursor(hover.ray);
    return hover;
}

PointerAction PointerRules::drag(Press &press, QPointF viewPoint)
{
    if (!press.ray) {
        // Off the rays a press pans a zoomed plot, once it has moved far
        // enough; the first step covers the whole way from the press.
        if (!m_camera.isZoomed())
            return {};
        if (!press.panPoint && distance(viewPoint, press.point) < dragDistance)
            return {};
        PointerAction pan = action(PointerAction::Kind::pan);
        pan.delta = viewPoint - press.panPoint.value_or(press.point);
        pan.cursor = Qt::ClosedHandCursor;
        press.panPoint = viewPoint;
        return pan;
    }

    if (distance(viewPoint, press.point) < dragDistance)
        return {};
    // A ray pulled far enough leaves the plot: the press is over and will
    // not click. The remainder and the sample bands stand for no one item.
    const SpectrumRay ray = *press.ray;
    m_press.reset();
    if (ray.band.id < 0)
        return {};
    PointerAction startDrag = action(PointerAction::Kind::startDrag);
    startDrag.ray = ray;
    startDrag.point = viewPoint;
    return startDrag;
}

PointerAction PointerRules::release(QPointF viewPoint)
{
    if (!m_press)
        return {};
    const Press press = *m_press;
    m_press.reset();

    if (press.panPoint) {
        PointerAction panned;
        panned.cursor = restingCursor(rayUnder(viewPoint));
        return panned;
    }
    if (press.onGlass && onGlass(viewPoint)) {
        m_clicked = true;
        return action(PointerAction::Kind::up);
    }
    if (press.ray) {
        // Released over any ray of the band pressed: sliding from one of a
        // folder's rays to another still opens the folder.
        std::optional<SpectrumRay> released = rayUnder(viewPoint);
        if (released && released->band.id == press.ray->band.id) {
            PointerAction activate = action(PointerAction::Kind::activate);
            activate.ray = std::move(released);
            m_clicked = true;
            return activate;
        }
    }
    return {};
}

PointerAction PointerRules::leave()
{
    PointerAction leave = action(PointerAction::Kind::hover);
    // A pan keeps its closed hand until the button comes up.
    if (!isPanning())
        leave.cursor = Qt::ArrowCursor;
    return leave;
}

PointerAction PointerRules::wheel(QPointF viewPoint, QPoint pixelDelta, QPoint angleDelta,
                                  Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    // Many Linux desktops have a mouse and no touchpad: Ctrl and the wheel
    // zoom around the pointer, one step per notch, part steps for finer wheels.
    if (modifiers & Qt::ControlModifier) {
        if (angleDelta.y() == 0)
            return action(PointerAction::Kind::pass);
        PointerAction magnify = action(PointerAction::Kind::magnify);
        magnify.factor = std::pow(wheelNotchFactor, angleDelta.y() / 120.0);
        magnify.point = viewPoint;
        return magnify;
    }
    // Touchpads scroll by pixels; those pan a zoomed plot. A plain wheel
    // never zooms and never pans: it is left to whatever holds the plot.
    if (pixelDelta.isNull() || !m_camera.isZoomed() || m_press || buttons != Qt::NoButton)
        return action(PointerAction::Kind::pass);
    PointerAction pan = action(PointerAction::Kind::pan);
    pan.delta = QPointF(pixelDelta);
    return pan;
}

PointerAction PointerRules::pinch(Qt::NativeGestureType type, double value, QPointF viewPoint)
{
    switch (type) {
    case Qt::BeginNativeGesture:
        // A pinch takes over from any press, so its release clicks nothing.
        m_press.reset();
        m_pinchMagnification = 0;
        m_pinchScale = 1;
        return {};
    case Qt::ZoomNativeGesture: {
        m_press.reset();
        if (!std::isfinite(value))
            return {};
        // The events carry changes; the plot zooms by the ratio of the
        // magnification reached to the one already applied.
        m_pinchMagnification += value;
        const double scale = std::max(m_pinchMagnification + 1, minimumPinchScale);
        PointerAction magnify = action(PointerAction::Kind::magnify);
        magnify.factor = scale / m_pinchScale;
        magnify.point = viewPoint;
        m_pinchScale = scale;
        return magnify;
    }
    case Qt::EndNativeGesture:
        m_pinchMagnification = 0;
        m_pinchScale = 1;
        return {};
    default:
        return action(PointerAction::Kind::pass);
    }
}
