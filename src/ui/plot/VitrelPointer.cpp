#include "VitrelPointer.h"

#include "BandDragImage.h"

#include "spectrum/TrashDrag.h"

#include <QDrag>
#include <QEnterEvent>
#include <QEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QString>
#include <QWheelEvent>
#include <QWidget>

VitrelPointer::VitrelPointer(QWidget *view)
    : QObject(view)
    , startDrag([](QDrag *drag) { return drag->exec(Qt::MoveAction); })
    , m_view(view)
{
    view->setMouseTracking(true);
    view->installEventFilter(this);
}

// The view may be going away too, as this object's owner: leave it alone.
// Its event filter list forgets this object by itself.
VitrelPointer::~VitrelPointer() = default;

void VitrelPointer::setLayout(const SpectrumLayout &layout)
{
    m_rules.setLayout(layout);
}

void VitrelPointer::setCamera(const SpectrumCamera &camera)
{
    m_rules.setCamera(camera);
}

void VitrelPointer::setVitrel(const std::optional<QPainterPath> &vitrel)
{
    m_rules.setVitrel(vitrel);
}

bool VitrelPointer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return false;

    // Every answer is decided before carrying out the action: a slot may
    // disable the plot, which deletes this object.
    switch (event->type()) {
    case QEvent::Enter:
        carryOut(m_rules.move(static_cast<QEnterEvent *>(event)->position()));
        return false;
    case QEvent::Leave:
        carryOut(m_rules.leave());
        return false;
    case QEvent::MouseMove: {
        // Hovering is watched and left to the view as well; a press is ours.
        const bool pressed = m_rules.isPressed();
        carryOut(m_rules.move(static_cast<QMouseEvent *>(event)->position()));
        return pressed;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // The second press of a double click never acts on what the first
        // click opened.
        carryOut(event->type() == QEvent::MouseButtonDblClick ? m_rules.pressAgain(mouse->position())
                                                              : m_rules.press(mouse->position()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        carryOut(m_rules.release(mouse->position()));
        return true;
    }
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const PointerAction action = m_rules.wheel(wheel->position(), wheel->pixelDelta(), wheel->angleDelta(),
                                                   wheel->modifiers(), wheel->buttons());
        if (action.kind == PointerAction::Kind::pass)
            return false;
        carryOut(action);
        return true;
    }
    case QEvent::NativeGesture: {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        const PointerAction action = m_rules.pinch(gesture->gestureType(), gesture->value(), gesture->position());
        if (action.kind == PointerAction::Kind::pass)
            return false;
        carryOut(action);
        return true;
    }
    default:
        return false;
    }
}

void VitrelPointer::carryOut(const PointerAction &action)
{
    if (action.cursor && m_view->cursor().shape() != *action.cursor)
        m_view->setCursor(*action.cursor);

    // Nothing of this object is touched once a signal is sent: its slot
    // may delete this object.
    switch (action.kind) {
    case PointerAction::Kind::none:
    case PointerAction::Kind::pass:
        return;
    case PointerAction::Kind::hover:
        Q_EMIT hovered(action.ray);
        return;
    case PointerAction::Kind::activate:
        Q_EMIT activated(action.ray->band);
        return;
    case PointerAction::Kind::up:
        Q_EMIT upRequested();
        return;
    case PointerAction::Kind::startDrag:
        dragOut(*action.ray);
        return;
    case PointerAction::Kind::pan:
        Q_EMIT panRequested(action.delta.x(), action.delta.y());
        return;
    case PointerAction::Kind::magnify:
        Q_EMIT magnifyRequested(action.factor, action.point);
        return;
    }
}

void VitrelPointer::dragOut(const SpectrumRay &ray)
{
    // Asking for the payload may change the model: hold what the drag needs.
    const QPointer<QWidget> view = m_view;
    const auto run = startDrag;
    const std::optional<QByteArray> payload = drag ? drag(ray.band.id) : std::nullopt;
    if (!payload || !view || !run)
        return;

    auto *mimeData = new QMimeData;
    mimeData->setData(QString(trashDragMimeType), *payload);
    // The view is the source, so the drag outlives this object should the
    // drop disable the plot; the drag loop deletes it when it is over.
    auto *itemDrag = new QDrag(view);
    itemDrag->setMimeData(mimeData);
    itemDrag->setPixmap(bandDragImage(ray, view->devicePixelRatioF(), draggedItemCount ? draggedItemCount() : 1));
    itemDrag->setHotSpot(bandDragHotSpot);
    run(itemDrag);
}
