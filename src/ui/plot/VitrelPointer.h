#pragma once

#include "PointerRules.h"

#include "spectrum/SpectrumBand.h"
#include "spectrum/SpectrumCamera.h"
#include "spectrum/SpectrumLayout.h"

#include <QByteArray>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>

class QDrag;
class QWidget;

// The plot's pointer layer: watches the mouse, wheel and gesture events of the
// plot widget (as its event filter, so that it adds nothing to the widget or
// accessibility tree) and turns them into the plot's few actions: hover a ray,
// click a ray, click the glass to go up, drag a ray out, pan and zoom. It owns
// no layout or camera: the plot hands it the current ones on every update.
// It exists only while the plot is enabled. It turns on mouse tracking for
// the view, so that hovering needs no button, and sets the view's cursor.
class VitrelPointer : public QObject
{
    Q_OBJECT

public:
    // Starts watching `view`, which must outlive this object or own it.
    explicit VitrelPointer(QWidget *view);
    ~VitrelPointer() override;

    void setLayout(const SpectrumLayout &layout);
    void setCamera(const SpectrumCamera &camera);
    // The glass outline when the glass acts as "up", else nothing.
    void setVitrel(const std::optional<QPainterPath> &vitrel);

    // The drag payload of an item; nothing when it may not be dragged.
    std::function<std::optional<QByteArray>(std::int64_t bandId)> drag;
    // How many items the drag whose payload was just given carries; one
    // unless set.
    std::function<int()> draggedItemCount;

    // Runs a drag out of the plot once it is set up, answering how it ended.
    // Runs the platform's drag loop unless replaced (as tests do, where there
    // is no pointer to move).
    std::function<Qt::DropAction(QDrag *)> startDrag;

Q_SIGNALS:
    // A slot may delete this object (by disabling the plot): each is sent
    // last, with nothing of this object touched afterwards.
    void activated(const SpectrumBand &band);
    void upRequested();
    // The ray under the pointer, none when it is over no ray.
    void hovered(const std::optional<SpectrumRay> &ray);
    // Zoom by a factor around a point of the view.
    void magnifyRequested(double factor, QPointF anchor);
    // Pan by a screen delta.
    void panRequested(double dx, double dy);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void carryOut(const PointerAction &action);
    void dragOut(const SpectrumRay &ray);

    QPointer<QWidget> m_view;
    PointerRules m_rules;
};
