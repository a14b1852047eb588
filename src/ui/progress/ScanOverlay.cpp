/*
 * Dims a covered widget and blocks the pointer there while the model has a scan or comparison
 * pending. Model changes lead to refresh(), which asks isWanted() and shows or hides the layer.
 * Resizes and moves of the covered widget arrive through the event filter and lead to
 * fitCovered().
 */
#include "ScanOverlay.h"

#include "ScanProgressPanel.h"

#include "workspace/WorkspaceModel.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ScanOverlay::ScanOverlay(WorkspaceModel &model, QWidget *covered, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_panel(new ScanProgressPanel(model))
    , m_covered(covered)
{
    setObjectName(u"scan-layer"_s);
    setAttribute(Qt::WA_NoMousePropagation);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The panel was made without a parent; adding it to this layout makes the overlay its owner.
    layout->addWidget(m_panel, 0, Qt::AlignCenter);

    m_covered->installEventFilter(this);
    fitCovered();

    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Changes what) {
        if (what.testAnyFlags({WorkspaceModel::Change::PendingSource, WorkspaceModel::Change::RefreshingAfterMove,
                               WorkspaceModel::Change::PendingComparison}))
            refresh();
    });
    refresh();
}

bool ScanOverlay::isWanted(const WorkspaceModel &model)
{
    // A refresh after a move suppresses only the source term, so a pending comparison still shows
    // the overlay.
    return (model.pendingSource() && !model.refreshingAfterMove()) || model.pendingComparison();
}

void ScanOverlay::refresh()
{
    const bool wanted = isWanted(m_model);
    // isHidden() reads the widget's own state, so this holds even while the parent window is not
    // shown yet.
    if (wanted == !isHidden())
        return;
    if (wanted) {
        fitCovered();
        raise();
    }
    setVisible(wanted);
}

void ScanOverlay::fitCovered()
{
    // Both widgets share a parent, so the geometry needs no mapping.
    setGeometry(m_covered->geometry());
}

bool ScanOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_covered && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        fitCovered();
    return QWidget::eventFilter(watched, event);
}

bool ScanOverlay::event(QEvent *event)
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

void ScanOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor dim(Qt::black);
    dim.setAlphaF(static_cast<float>(dimming));
    // Children paint after their parent, so the panel stays undimmed.
    painter.fillRect(rect(), dim);
}
