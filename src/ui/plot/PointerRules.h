#pragma once

#include "spectrum/SpectrumCamera.h"
#include "spectrum/SpectrumLayout.h"

#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <Qt>

#include <cstdint>
#include <optional>

// What the plot does in answer to one pointer event, and the cursor to show.
struct PointerAction {
    enum class Kind : std::uint8_t {
        none,      // the event was the pointer's, and asks for nothing
        pass,      // not the pointer's event: leave it to the default handling
        hover,     // `ray` is now under the pointer, or nothing is
        activate,  // a click on `ray`: activate its band
        up,        // a click on the glass
        startDrag, // drag `ray` out, the pointer at `point`
        pan,       // pan by the screen `delta`
        magnify,   // zoom by `factor` around the view point `point`
    };

    Kind kind = Kind::none;
    std::optional<SpectrumRay> ray;
    QPointF point;
    QPointF delta;
    double factor = 1;
    // The cursor to show from now on; nothing leaves the current one.
    std::optional<Qt::CursorShape> cursor;

    friend bool operator==(const PointerAction &, const PointerAction &) = default;
};

// The plot's pointer behaviour without a window: presses, clicks, drags out of
// the plot, panning, scrolling and zooming, fed with view points (top left
// origin, y down, not corrected for the camera) and answering with what to do.
// It holds the press in progress and the pinch in progress; the layout, camera
// and glass are the plot's current ones.
class PointerRules
{
public:
    // How far, in points, a pressed pointer moves before the press turns
    // into a drag out of the plot or into a pan.
    static constexpr double dragDistance = 5;
    // The zoom of one notch of the wheel with Ctrl held.
    static constexpr double wheelNotchFactor = 1.15;
    // The smallest factor a pinch reaches, however far it closes.
    static constexpr double minimumPinchScale = 0.05;

    void setLayout(const SpectrumLayout &layout);
    void setCamera(const SpectrumCamera &camera);
    // The glass outline when a click on the glass goes up, else nothing.
    void setVitrel(const std::optional<QPainterPath> &vitrel);

    bool isPressed() const { return m_press.has_value(); }
    bool isPanning() const { return m_press && m_press->panPoint; }

    // The left button went down.
    PointerAction press(QPointF viewPoint);
    // The left button went down the second time of a double click. When the
    // click before it activated a band or went up, the plot now shows what
    // that click brought up, and this press is dropped; otherwise it is a
    // press like any other.
    PointerAction pressAgain(QPointF viewPoint);
    // The pointer entered the view or moved over it: a hover without a press,
    // a pan or a drag out with one.
    PointerAction move(QPointF viewPoint);
    // The left button came up.
    PointerAction release(QPointF viewPoint);
    // The pointer left the view.
    PointerAction leave();
    // A wheel or touchpad scroll. `pixelDelta` is null for a wheel with notches;
    // `angleDelta` is in eighths of a degree, 120 to a notch.
    PointerAction wheel(QPointF viewPoint, QPoint pixelDelta, QPoint angleDelta, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButtons buttons);
    // One event of a touchpad gesture. For a zoom, `value` is the change of
    // magnification since the previous event of the gesture.
    PointerAction pinch(Qt::NativeGestureType type, double value, QPointF viewPoint);

private:
    struct Press {
        QPointF point;                  // where the button went down
        std::optional<SpectrumRay> ray; // the ray pressed, unless the glass was
        bool onGlass = false;
        std::optional<QPointF> panPoint; // the last point panned to, once panning
    };

    std::optional<SpectrumRay> rayUnder(QPointF viewPoint) const;
    bool onGlass(QPointF viewPoint) const;
    Qt::CursorShape restingCursor(const std::optional<SpectrumRay> &rayUnderPointer) const;
    PointerAction drag(Press &press, QPointF viewPoint);

    std::optional<SpectrumLayout> m_layout;
    SpectrumCamera m_camera;
    std::optional<QPainterPath> m_vitrel;
    std::optional<Press> m_press;
    // The last release clicked: it activated a band or went up.
    bool m_clicked = false;
    // The sum of the gesture's magnification changes so far, and the scale
    // the plot has been zoomed by since the gesture began.
    double m_pinchMagnification = 0;
    double m_pinchScale = 1;
};
