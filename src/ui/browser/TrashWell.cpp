/*
 * Draws a drop target that hands dragged items to the model and shows whether a move is running, a
 * drag can be released or moves are refused. The three drag handlers apply one acceptance test,
 * and a drop passes the drag's bytes to the model, whose answer decides whether the event is
 * accepted. The well keeps just the highlight and the spinner's step itself; the moving and
 * refusing states and the held bytes are asked of the model each time. Its change signal leads
 * back here to start or stop the spinner, enable or disable the well and repaint.
 */
#include "TrashWell.h"

#include "ui/common/PanelStyle.h"
#include "ui/common/SymbolIcon.h"
#include "spectrum/SharedColors.h"
#include "spectrum/TrashDrag.h"
#include "platform/ByteCountFormatter.h"
#include "workspace/WorkspaceModel.h"

#include <QAccessible>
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
using namespace PanelStyle;

constexpr QSize wellSize(151, 44);
constexpr qreal cornerRadius = 10;
constexpr qreal iconSpacing = 10;
constexpr qreal lineSpacing = 2;
// A floor for the text column, so that the icon stays put while short texts replace one another.
constexpr qreal minimumTextWidth = 83;
// Keeps a long text (a large font) off the rounded edge.
constexpr qreal sidePadding = 8;
// The box of an 18-point symbol.
constexpr qreal symbolSide = 20;
// The small progress indicator.
constexpr qreal spinnerSide = 16;
constexpr int spinnerSpokes = 8;
// With eight spokes, one turn of the spinner takes 800 ms.
constexpr auto spinnerTick = 100ms;

QString nameText()
{
    return TrashWell::tr("回收站");
}

} // namespace

TrashWell::TrashWell(WorkspaceModel &model, QWidget *parent)
    : QWidget(parent)
    , dragOrigin([](const QDropEvent &event) -> const QObject * { return event.source(); })
    , m_model(model)
    , m_trashIcon(symbolIcon(u"trash"_s, sageColor()))
    , m_trashFullIcon(symbolIcon(u"trash.fill"_s, sageColor()))
{
    setObjectName(u"trash-drop"_s);
    setAccessibleName(nameText());
    setAccessibleDescription(accessibleHint());
    // Styled as its title, so that a change of the desktop's font reaches it.
    setTextStyle(this, TextStyle::headline);
    fitToFont();
    setAcceptDrops(true);
    // The fill is translucent and the corners are rounded, so paintEvent draws over what lies
    // behind the well.
    setAttribute(Qt::WA_NoSystemBackground);

    m_spinnerTimer.setInterval(spinnerTick);
    connect(&m_spinnerTimer, &QTimer::timeout, this, &TrashWell::advanceSpinner);
    // A move started while a drag is over the well takes the highlight away
    // before anything else can happen.
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Changes what) {
        if (what.testFlag(WorkspaceModel::Change::MovingItem))
            refresh();
        if (what.testFlag(WorkspaceModel::Change::Source))
            refreshRefusal();
        // The title asks the model for the bytes at each paint, so a repaint is enough for it; the
        // accessible description is a stored copy and has to be set again.
        if (what.testFlag(WorkspaceModel::Change::TrashBytes)) {
            setAccessibleDescription(accessibleHint());
            update();
        }
    });
    // The signal tells later changes only, so the state the model is already in is taken over
    // here.
    refresh();
    refreshRefusal();
}

bool TrashWell::isTargeted() const
{
    return m_targeted;
}

bool TrashWell::isMoving() const
{
    return m_model.movingItem();
}

bool TrashWell::isRefusing() const
{
    return m_model.readOnlyRefusal().has_value();
}

void TrashWell::fitToFont()
{
    setFixedSize(textBoxExtent(wellSize.width()), textBoxExtent(wellSize.height()));
}

void TrashWell::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        fitToFont();
    QWidget::changeEvent(event);
}

QString TrashWell::accessibleHint() const
{
    // A refusal replaces the whole hint: inviting a drag would mislead while none is taken.
    if (std::optional<QString> refusal = m_model.readOnlyRefusal())
        return *refusal;
    const QString hint = tr("将项目拖到这里后移入系统回收站");
    if (const std::optional<std::int64_t> &held = m_model.trashBytes())
        return tr("%1。回收站现有 %2，清空后才会释放。").arg(hint, formatShownSize(*held));
    return hint;
}

QString TrashWell::title() const
{
    if (isMoving())
        return tr("正在移动…");
    if (const std::optional<std::int64_t> &held = m_model.trashBytes())
        return tr("回收站 %1").arg(formatShownSize(*held));
    return nameText();
}

QString TrashWell::subtitle() const
{
    if (isMoving())
        return {};
    if (isRefusing())
        return tr("扫描文件为只读");
    return m_targeted ? tr("松手即可移动") : tr("将项目拖到这里");
}

// Brings the enabled state, tooltip, description and highlight in line with the model's refusal.
// An absent refusal enables the well and empties the tooltip.
void TrashWell::refreshRefusal()
{
    const std::optional<QString> refusal = m_model.readOnlyRefusal();
    // Disabled, it takes no drag at all; its tooltip still tells why.
    setEnabled(!refusal);
    setToolTip(refusal.value_or(QString()));
    setAccessibleDescription(accessibleHint());
    if (refusal)
        setTargeted(false);
    update();
}

void TrashWell::refresh()
{
    const bool moving = isMoving();
    // A move started by the menu command while a drag is over the well
    // takes the highlight away: no drop is taken meanwhile.
    if (moving)
        setTargeted(false);
    // The running timer doubles as the memory of the last state shown. If it already agrees with
    // the model, nothing is restarted and screen readers are not told again.
    if (moving == m_spinnerTimer.isActive())
        return;
    if (moving) {
        m_spinnerStep = 0;
        m_spinnerTimer.start();
    } else {
        m_spinnerTimer.stop();
    }
    QAccessible::State busy;
    // The flags in this event name what changed, not the new value, so busy is set both when a
    // move starts and when it ends.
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

// Takes the base event class, so enter, move and drop all share this test. By default the origin
// is the event's source, which Qt leaves null for a drag from another application, so such a drag
// is turned down even if it carries the right format.
bool TrashWell::canTake(const QDropEvent &event) const
{
    return !isMoving() && !isRefusing() && dragOrigin(event) && event.mimeData()
        && event.mimeData()->hasFormat(QString(trashDragMimeType));
}

void TrashWell::setTargeted(bool targeted)
{
    // Move events arrive repeatedly during a drag; only a real change of the highlight causes a
    // repaint.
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
    // Tested anew on each move, since a move or a refusal may begin while the drag is already over
    // the well.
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
    // Refused until proven otherwise: each early return below leaves the event ignored, and it is
    // accepted only once the model has taken a payload that is not empty.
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
    // Moving outranks refusing, as it does in the subtitle, so the well is not faded while the
    // spinner runs.
    const bool refusing = !moving && isRefusing();
    const bool targeted = m_targeted && !moving && !refusing;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Refusing, the whole well fades back, its words still legible.
    if (refusing)
        painter.setOpacity(0.55);
    paintBackground(painter);

    const QFont titleFont = textFont(TextStyle::headline);
    const QFont subtitleFont = textFont(TextStyle::caption);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);

    const QString title = this->title();
    const QString subtitle = this->subtitle();

    // A row of icon and text column, centred in the well.
    const qreal iconSide = moving ? spinnerSide : symbolSide;
    const qreal naturalTextWidth = std::max(
        {minimumTextWidth, titleMetrics.horizontalAdvance(title), subtitleMetrics.horizontalAdvance(subtitle)});
    // The text gets what the icon, the gap and the padding leave. In a well 151 wide with the
    // 20-wide icon that is 151 - 16 - 20 - 10 = 105; longer texts are elided. A text column at its
    // 83 minimum puts the icon's left edge at (151 - 113) / 2 = 19.
    const qreal textWidth = std::min(naturalTextWidth, width() - 2 * sidePadding - iconSide - iconSpacing);
    const qreal left = (width() - (iconSide + iconSpacing + textWidth)) / 2;

    const QRectF iconBox(left, (height() - iconSide) / 2, iconSide, iconSide);
    if (moving)
        paintSpinner(painter, iconBox);
    else
        (targeted ? m_trashFullIcon : m_trashIcon).paint(&painter, iconBox.toAlignedRect());

    const qreal textLeft = iconBox.right() + iconSpacing;
    // While moving there is no subtitle, and the title alone is centred in the height.
    const qreal columnHeight = titleMetrics.height()
                             + (subtitle.isEmpty() ? 0 : lineSpacing + subtitleMetrics.height());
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
        // How many steps ago this spoke was the brightest. Adding the spoke count keeps the
        // remainder from going negative: at step 2, spoke 2 has age 0 and full opacity, while
        // spoke 3 has (2 - 3 + 8) % 8 = 7 and fades to 0.25.
        const int age = (m_spinnerStep - spoke + spinnerSpokes) % spinnerSpokes;
        QPen pen(withOpacity(inkColor(), 1.0 - 0.75 * age / (spinnerSpokes - 1)), 1.8);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Each spoke is drawn pointing up and the painter is then turned by 45 degrees for the
        // next. In a 16-wide box it runs from 3.6 to 7 off the centre, which leaves the round cap
        // of 0.9 inside the box.
        painter.drawLine(QPointF(0, -outer * 0.45), QPointF(0, -outer + 1));
        painter.rotate(360.0 / spinnerSpokes);
    }
    painter.restore();
}
