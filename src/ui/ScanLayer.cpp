/*
 * Covers the parent widget with a dimmed sheet and a centred progress panel while the model has a
 * pending source, except during the refresh after a move. Model signals request a coalesced
 * refresh, which compares what is wanted with the layer's hidden flag and shows or hides it. The
 * parent's resize events keep the layer fitted.
 */
#include "ScanLayer.h"

#include "CoalescedRefresh.h"
#include "ScanProgressPanel.h"

#include "workspace/WorkspaceModel.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ScanLayer::ScanLayer(WorkspaceModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_panel(new ScanProgressPanel(model))
    , m_refresh(new CoalescedRefresh([this] { refresh(); }, this))
{
    setObjectName(u"scan-layer"_s);
    setAttribute(Qt::WA_NoMousePropagation);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel, 0, Qt::AlignCenter);

    // The parent must not be null. It does not lay this layer out, so its resize events are the
    // cue to fit again.
    parent->installEventFilter(this);
    fitParent();

    // isWanted reads both properties, so a change to either one asks for a refresh.
    connect(&m_model, &WorkspaceModel::pendingSourceChanged, m_refresh, &CoalescedRefresh::request);
    connect(&m_model, &WorkspaceModel::refreshingAfterMoveChanged, m_refresh, &CoalescedRefresh::request);
    refresh();
}

void ScanLayer::setTopInset(int inset)
{
    m_topInset = inset;
    fitParent();
}

bool ScanLayer::isWanted(const WorkspaceModel &model)
{
    return model.pendingSource() && !model.refreshingAfterMove();
}

void ScanLayer::flushRefresh()
{
    m_refresh->flush();
}

void ScanLayer::refresh()
{
    const bool wanted = isWanted(m_model);
    // isHidden() is the layer's own flag, whereas isVisible() would also be false while the parent
    // is not shown.
    if (wanted == !isHidden())
        return;
    if (wanted) {
        fitParent();
        // Siblings created since the layer was last up would otherwise lie above it.
        raise();
    }
    setVisible(wanted);
}

void ScanLayer::fitParent()
{
    const QRect area = parentWidget()->rect();
    // In a parent of 800 by 600, an inset of 40 gives a layer of 800 by 560 starting at y 40.
    setGeometry(area.adjusted(0, m_topInset, 0, 0));
}

bool ScanLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitParent();
    return QWidget::eventFilter(watched, event);
}

bool ScanLayer::event(QEvent *event)
{
    // Every pointer event ends here: the content beneath stays out of reach.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::NativeGesture:
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void ScanLayer::paintEvent(QPaintEvent *)
{
    // The panel is a child and is painted afterwards, so it is not dimmed.
    QPainter painter(this);
    QColor dim(Qt::black);
    dim.setAlphaF(static_cast<float>(dimming));
    painter.fillRect(rect(), dim);
}
