#include "TrashWell.h"

#include "ui/common/SymbolIcon.h"
#include "spectrum/SharedColors.h"
#include "spectrum/TrashDrag.h"
#include "workspace/WorkspaceModel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <chrono>

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

constexpr QSize wellSize(151, 44);
constexpr qreal cornerRadius = 10;
constexpr qreal iconSpacing = 10;
constexpr qreal lineSpacing = 2;
constexpr qreal minimumTextWidth = 83;
// Keeps a long text (a large font) off the rounded edge.
constexpr qreal sidePadding = 8;
// The box of an 18-point symbol.
constexpr qreal symbolSide = 20;
// The small progress indicator.
constexpr qreal spinnerSide = 16;
constexpr int spinnerSpokes = 8;
constexpr auto spinnerTick = 100ms;

QString nameText()
{
    return u"废纸篓"_s;
}

// The well as screen readers see it: one element with its name and hint,
// busy while a move runs; the painted texts are not elements of their own.
class TrashWellAccessible : public QAccessibleWidget
{
public:
    explicit TrashWellAccessible(TrashWell *well)
        : QAccessibleWidget(well, QAccessible::Grouping)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Help)
            return TrashWell::accessibleHint();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.busy = static_cast<const TrashWell *>(widget())->isMoving();
        return state;
    }
};

QAccessibleInterface *trashWellAccessible(const QString &className, QObject *object)
{
    if (className == "TrashWell"_L1 && object && object->isWidgetType())
        return new TrashWellAccessible(static_cast<TrashWell *>(object));
    return nullptr;
}

void installTrashWellAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(trashWellAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

TrashWell::TrashWell(WorkspaceModel &model, QWidget *parent)
    : QWidget(parent)
    , dragOrigin([](const QDropEvent &event) -> const QObject * { return event.source(); })
    , m_model(model)
    , m_trashIcon(symbolIcon(u"trash"_s, sageColor()))
    , m_trashFullIcon(symbolIcon(u"trash.fill"_s, sageColor()))
{
    installTrashWellAccessibility();
    setObjectName(u"trash-drop"_s);
    setAccessibleName(nameText());
    setAccessibleDescription(accessibleHint());
    setFixedSize(wellSize);
    setAcceptDrops(true);
    setAttribute(Qt::WA_NoSystemBackground);

    m_spinnerTimer.setInterval(spinnerTick);
    connect(&m_spinnerTimer, &QTimer::timeout, this, &TrashWell::advanceSpinner);
    // A move started while a drag is over the well takes the highlight away
    // before anything else can happen.
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Changes what) {
        if (what.testFlag(WorkspaceModel::Change::MovingItem))
            refresh();
    });
    refresh();
}

bool TrashWell::isTargeted() const
{
    return m_targeted;
}

bool TrashWell::isMoving() const
{
    return m_model.movingItem();
}

QString TrashWell::accessibleHint()
{
    return u"将项目拖到这里后移入系统废纸篓"_s;
}

void TrashWell::refresh()
{
    const bool moving = isMoving();
    // A move started by the menu command while a drag is over the well
    // takes the highlight away: no drop is taken meanwhile.
    if (moving)
        setTargeted(false);
    if (moving == m_spinnerTimer.isActive())
        return;
    if (moving) {
        m_spinnerStep = 0;
        m_spinnerTimer.start();
    } else {
        m_spinnerTimer.stop();
    }
    QAccessible::State busy;
    busy.busy = true;
    QAccessibleStateChangeEvent change(this, busy);
    QAccessible::updateAccessibility(&change);
    update();
}

void TrashWell::advanceSpinner()
{
    m_spinnerStep = (m_spinnerStep + 1) % spinnerSpokes;
    update();
}

bool TrashWell::canTake(const QDropEvent &event) const
{
    return !isMoving() && dragOrigin(event) && event.mimeData()
        && event.mimeData()->hasFormat(QString(trashDragMimeType));
}

void TrashWell::setTargeted(bool targeted)
{
    if (targeted == m_targeted)
        return;
    m_targeted = targeted;
    update();
}

void TrashWell::dragEnterEvent(QDragEnterEvent *event)
{
    if (!canTake(*event)) {
        event->ignore();
        return;
    }
    setTargeted(true);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TrashWell::dragMoveEvent(QDragMoveEvent *event)
{
    if (!canTake(*event)) {
        setTargeted(false);
        event->ignore();
        return;
    }
    setTargeted(true);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TrashWell::dragLeaveEvent(QDragLeaveEvent *event)
{
    setTargeted(false);
    event->accept();
}

void TrashWell::dropEvent(QDropEvent *event)
{
    // The highlight goes first: the model's answer may already change what
    // the well shows.
    setTargeted(false);
    event->ignore();
    if (!canTake(*event))
        return;
    const QByteArray payload = event->mimeData()->data(QString(trashDragMimeType));
    if (payload.isEmpty() || !m_model.acceptDrop(payload))
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TrashWell::paintEvent(QPaintEvent *)
{
    const bool moving = isMoving();
    const bool targeted = m_targeted && !moving;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter);

    QFont titleFont = font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::DemiBold);
    QFont subtitleFont = font();
    subtitleFont.setPixelSize(11);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);

    const QString title = moving ? u"正在移动…"_s : nameText();
    const QString subtitle = moving ? QString() : targeted ? u"松手即可移动"_s : u"将项目拖到这里"_s;

    // A row of icon and text column, centred in the well.
    const qreal iconSide = moving ? spinnerSide : symbolSide;
    const qreal naturalTextWidth =
        std::max({minimumTextWidth, titleMetrics.horizontalAdvance(title), subtitleMetrics.horizontalAdvance(subtitle)});
    const qreal textWidth = std::min(naturalTextWidth, width() - 2 * sidePadding - iconSide - iconSpacing);
    const qreal left = (width() - (iconSide + iconSpacing + textWidth)) / 2;

    const QRectF iconBox(left, (height() - iconSide) / 2, iconSide, iconSide);
    if (moving)
        paintSpinner(painter, iconBox);
    else
        (targeted ? m_trashFullIcon : m_trashIcon).paint(&painter, iconBox.toAlignedRect());

    const qreal textLeft = iconBox.right() + iconSpacing;
    const qreal columnHeight =
        titleMetrics.height() + (subtitle.isEmpty() ? 0 : lineSpacing + subtitleMetrics.height());
    qreal top = (height() - columnHeight) / 2;

    painter.setFont(titleFont);
    painter.setPen(inkColor());
    painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(title, Qt::ElideRight, textWidth));
    if (subtitle.isEmpty())
        return;
    top += titleMetrics.height() + lineSpacing;
    painter.setFont(subtitleFont);
    painter.setPen(mutedInkColor());
    painter.drawText(QRectF(textLeft, top, textWidth, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     subtitleMetrics.elidedText(subtitle, Qt::ElideRight, textWidth));
}

void TrashWell::paintBackground(QPainter &painter) const
{
    const bool targeted = m_targeted && !isMoving();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, targeted ? withOpacity(sageColor(), 0.18) : withOpacity(QColor(Qt::white), 0.045));

    // The outline lies inside the edge: its 1-point line is centred half a
    // point in.
    QPen outline(targeted ? sageColor() : withOpacity(QColor(Qt::white), 0.24), 1.0);
    if (!targeted)
        outline.setDashPattern({4, 3});
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
}

void TrashWell::paintSpinner(QPainter &painter, const QRectF &box) const
{
    // Spokes fading behind the brightest one, which steps round with the timer.
    painter.save();
    painter.translate(box.center());
    const qreal outer = box.width() / 2;
    for (int spoke = 0; spoke < spinnerSpokes; ++spoke) {
        const int age = (m_spinnerStep - spoke + spinnerSpokes) % spinnerSpokes;
        QPen pen(withOpacity(inkColor(), 1.0 - 0.75 * age / (spinnerSpokes - 1)), 1.8);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, -outer * 0.45), QPointF(0, -outer + 1));
        painter.rotate(360.0 / spinnerSpokes);
    }
    painter.restore();
}
