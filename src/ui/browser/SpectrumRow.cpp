#include "SpectrumRow.h"

#include "ui/common/ContextMenuKey.h"
#include "ui/shared/EntryMenu.h"
#include "ui/common/PanelStyle.h"
#include "ui/common/SymbolIcon.h"
#include "ui/plot/BandDragImage.h"

#include "platform/ByteCountFormatter.h"
#include "spectrum/FileSpectrumAppearance.h"
#include "spectrum/SharedColors.h"
#include "spectrum/SpectrumHover.h"
#include "spectrum/TabularFigures.h"
#include "spectrum/TrashDrag.h"
#include "scan/table/SubtreeEnd.h"
#include "workspace/WorkspaceModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace PanelStyle;

namespace {

using namespace Qt::StringLiterals;

// The row's label: insets, spacing and the fixed slots, in points.
constexpr int horizontalInset = 9;
constexpr int spacing = 8;
constexpr int minimumSpacer = 4;
constexpr int swatchSlotWidth = 17;
constexpr int swatchHeight = 8;
constexpr int chevronSlotWidth = 6;
constexpr int chevronSize = 8;
constexpr int nameToTypeSpacing = 2;
constexpr qreal outlineRadius = 7;

// The classes the band holds bytes in, as bar segments in spectrum order;
// a band with none shows a dot in its own type's colour.
void paintSwatch(QPainter &painter, const QRect &slot, const SpectrumBand &band)
{
    int laneCount = 0;
    for (const FileSpectrum spectrum : allFileSpectra)
        laneCount += band.usage[spectrum] > 0 ? 1 : 0;

    const qreal width = laneCount < 2 ? swatchHeight : swatchSlotWidth;
    const QRectF canvas(slot.x() + (slot.width() - width) / 2, slot.y() + (slot.height() - swatchHeight) / 2.0, width,
                        swatchHeight);
    QPainterPath capsule;
    capsule.addRoundedRect(canvas, swatchHeight / 2.0, swatchHeight / 2.0);

    painter.save();
    painter.setClipPath(capsule);
    if (laneCount == 0) {
        painter.fillRect(canvas, spectrumColor(band.type));
    } else {
        const auto total = static_cast<qreal>(band.usage.total());
        qreal x = canvas.x();
        for (const FileSpectrum spectrum : allFileSpectra) {
            const std::int64_t lane = band.usage[spectrum];
            if (lane <= 0)
                continue;
            const qreal segment = static_cast<qreal>(lane) * width / total;
            painter.fillRect(QRectF(x, canvas.y(), segment, canvas.height()), spectrumColor(spectrum));
            x += segment;
        }
    }
    painter.restore();
}

} // namespace

SpectrumRow::SpectrumRow(const SpectrumBand &band, WorkspaceModel &model, SpectrumHover &hover, QWidget *parent)
    : QAbstractButton(parent)
    , startDrag([](QDrag *drag) { return drag->exec(Qt::MoveAction); })
    , m_band(band)
    , m_model(model)
    , m_hover(hover)
{
    // Styled as its name, so that a change of the desktop's font reaches it.
    setTextStyle(this, TextStyle::entryName);
    setFixedHeight(textBoxExtent(rowHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    updateTexts();

    // The outline follows what is hovered and what is selected.
    connect(&m_hover, &SpectrumHover::targetChanged, this, qOverload<>(&QWidget::update));
    // In search results the line under the name names the holding folder.
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Changes what) {
        if (what.testAnyFlags({WorkspaceModel::Change::Query, WorkspaceModel::Change::Filter,
                               WorkspaceModel::Change::FolderID, WorkspaceModel::Change::RemovedUsage}))
            updateTexts();
        if (what.testAnyFlags({WorkspaceModel::Change::Selection, WorkspaceModel::Change::Query,
                               WorkspaceModel::Change::Filter, WorkspaceModel::Change::Marked}))
            update();
    });
}

void SpectrumRow::setBand(const SpectrumBand &band)
{
    if (band == m_band)
        return;
    m_band = band;
    updateTexts();
    update();
}

void SpectrumRow::updateTexts()
{
    // While comparing, the change leads and the size follows below it.
    m_sizeText = m_band.change ? changeText(*m_band.change, QLocale()) : formatShownSize(m_band.size(), QLocale());
    m_changedSizeText = m_band.change ? ::changedSizeText(*m_band.change, QLocale()) : QString();
    m_typeText = typeLabel(m_band);
    // A folder read through says how much it holds, below as far as it goes.
    const std::shared_ptr<const DiskScan> &scan = m_model.scan();
    if (scan && m_band.entryId() && m_band.kind == EntryKind::directory && !m_band.unread
        && scan->contains(*m_band.entryId())) {
        const EntryId id = *m_band.entryId();
        const std::int64_t items = subtreeEnd(*scan, id) - id - 1;
        m_typeText = tr("%1 · %Ln 项", "a folder's types and how many items it holds", items).arg(m_typeText);
    }
    const QString &type = m_typeText;
    const QString folder = searchFolder();
    setObjectName(u"spectrum-row-"_s + m_band.name);
    setAccessibleName(m_band.name);
    // Qt's AT-SPI bridge passes neither a value nor a hint: they go into the
    // description too, with the folder that tells equal names apart.
    const QString size = m_band.change ? tr("%1，%2", "change, size now").arg(m_sizeText, m_changedSizeText)
                                       : m_sizeText;
    QString description = type.isEmpty() ? size : tr("%1，%2", "size, type").arg(size, type);
    if (!folder.isEmpty())
        description = tr("%1，位于 %2", "description, holding folder").arg(description, folder);
    setAccessibleDescription(description);
    if (m_band.change)
        setToolTip(m_band.location + u'\n' + tr("%1 · %2", "change · size now").arg(m_sizeText, m_changedSizeText));
    else
        setToolTip(bandToolTip(m_band, QLocale()) + u'\n' + shareOfFolderText());
}

QString SpectrumRow::shareOfFolderText() const
{
    const std::int64_t folderBytes = m_model.scan() ? m_model.adjustedBytes(m_model.folderID()) : 0;
    const double share = folderBytes > 0 ? double(m_band.size()) / double(folderBytes) : 0;
    return tr("占当前文件夹的 %1").arg(shareText(std::min(share, 1.0), QLocale()));
}

QString SpectrumRow::searchFolder() const
{
    return m_model.showsResults() ? holdingFolder(m_band) : QString();
}

double SpectrumRow::outlineOpacity() const
{
    const std::optional<SpectrumHover::Target> &target = m_hover.target();
    if (target) {
        if (const auto *row = std::get_if<SpectrumHover::Row>(&*target); row && row->id == m_band.id)
            return 0.9;
        if (const auto *ray = std::get_if<SpectrumHover::Band>(&*target); ray && ray->id == m_band.id)
            return 0.55;
        return 0;
    }
    return m_model.selection() == m_band.id ? 0.35 : 0;
}

QSize SpectrumRow::sizeHint() const
{
    return {240, textBoxExtent(rowHeight)};
}

QSize SpectrumRow::minimumSizeHint() const
{
    return {horizontalInset * 2 + swatchSlotWidth + chevronSlotWidth + spacing * 3, textBoxExtent(rowHeight)};
}

void SpectrumRow::changeEvent(QEvent *event)
{
    // A larger desktop font needs taller rows for the name and the type.
    if (event->type() == QEvent::FontChange)
        setFixedHeight(textBoxExtent(rowHeight));
    QAbstractButton::changeEvent(event);
}

void SpectrumRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // What is gone since the earlier scan is listed, dimmed: it is not here.
    if (!isEnabled() || m_band.isGone())
        painter.setOpacity(0.45);

    const QRect content = rect().adjusted(horizontalInset, 0, -horizontalInset, 0);

    // A marked item sits on the sage tint, under everything else.
    if (isMarked()) {
        QColor tint = sageColor();
        tint.setAlphaF(0.2f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(rect()), outlineRadius, outlineRadius);
    }

    // Leading: the swatch.
    const QRect swatchSlot(content.left(), 0, swatchSlotWidth, height());
    paintSwatch(painter, swatchSlot, m_band);

    // Trailing: the chevron keeps its place even where it is not drawn, so
    // that the sizes of files and folders line up.
    const QRect chevronSlot(content.right() + 1 - chevronSlotWidth, 0, chevronSlotWidth, height());
    if ((m_band.kind == EntryKind::directory && !m_band.isGone()) || m_band.isRemainder()) {
        const QIcon chevron = symbolIcon(u"chevron.right"_s, mutedInkColor());
        const QRect chevronRect(chevronSlot.center().x() - chevronSize / 2 + 1, (height() - chevronSize) / 2,
                                chevronSize, chevronSize);
        chevron.paint(&painter, chevronRect);
    }

    // The size, never shortened, its digits in equal cells so that sizes
    // line up and keep their places as they change. While comparing, the
    // change takes its place and the size now goes below it.
    const QFont sizeFont = textFont(TextStyle::label);
    const QFont changedSizeFont = textFont(TextStyle::footnote);
    const QFontMetricsF sizeMetrics(sizeFont);
    const QFontMetricsF changedSizeMetrics(changedSizeFont);
    const int sizeWidth = static_cast<int>(std::ceil(
        std::max(tabularTextWidth(sizeMetrics, m_sizeText), tabularTextWidth(changedSizeMetrics, m_changedSizeText))));
    const QRect sizeRect(chevronSlot.left() - spacing - sizeWidth, 0, sizeWidth, height());
    painter.setFont(sizeFont);
    if (m_changedSizeText.isEmpty()) {
        painter.setPen(mutedInkColor());
        drawTabularText(painter, QRectF(sizeRect), Qt::AlignVCenter | Qt::AlignRight, m_sizeText);
    } else {
        const qreal twoLines = sizeMetrics.height() + nameToTypeSpacing + changedSizeMetrics.height();
        const qreal top = (height() - twoLines) / 2;
        // Growth reads in the ink; a loss, or no change, quieter.
        painter.setPen(m_band.change->difference() > 0 ? inkColor() : mutedInkColor());
        drawTabularText(painter, QRectF(sizeRect.left(), top, sizeRect.width(), sizeMetrics.height()),
                        Qt::AlignVCenter | Qt::AlignRight, m_sizeText);
        painter.setFont(changedSizeFont);
        painter.setPen(mutedInkColor());
        drawTabularText(painter,
                        QRectF(sizeRect.left(), top + sizeMetrics.height() + nameToTypeSpacing, sizeRect.width(),
                               changedSizeMetrics.height()),
                        Qt::AlignVCenter | Qt::AlignRight, m_changedSizeText);
    }

    // The name column takes what is left, shortening the name in the middle.
    const int nameLeft = swatchSlot.right() + 1 + spacing;
    const int nameWidth = std::max(0, sizeRect.left() - spacing - minimumSpacer - spacing - nameLeft);
    const QFont nameFont = textFont(TextStyle::entryName);
    const QFontMetrics nameMetrics(nameFont);
    // Search results come from anywhere: the holding folder tells them apart.
    // Shortened in the middle, it keeps the scan's root and the parent.
    const QString folder = searchFolder();
    const QString subtitle = folder.isEmpty() ? m_typeText : folder;
    const Qt::TextElideMode subtitleElision = folder.isEmpty() ? Qt::ElideRight : Qt::ElideMiddle;
    const QFont typeFont = textFont(TextStyle::footnote);
    const QFontMetrics typeMetrics(typeFont);
    const int columnHeight = nameMetrics.height() + (subtitle.isEmpty() ? 0 : nameToTypeSpacing + typeMetrics.height());
    const int top = (height() - columnHeight) / 2;

    painter.setFont(nameFont);
    painter.setPen(inkColor());
    painter.drawText(QRect(nameLeft, top, nameWidth, nameMetrics.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     nameMetrics.elidedText(m_band.name, Qt::ElideMiddle, nameWidth));
    if (!subtitle.isEmpty()) {
        painter.setFont(typeFont);
        painter.setPen(mutedInkColor());
        painter.drawText(QRect(nameLeft, top + nameMetrics.height() + nameToTypeSpacing, nameWidth,
                               typeMetrics.height()),
                         Qt::AlignVCenter | Qt::AlignLeft,
                         typeMetrics.elidedText(subtitle, subtitleElision, nameWidth));
    }

    // The outline, drawn inside the edge.
    const QRectF outlineRect = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double opacity = outlineOpacity();
    if (opacity > 0) {
        QColor white(Qt::white);
        white.setAlphaF(static_cast<float>(opacity));
        painter.setPen(QPen(white, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outlineRect, outlineRadius, outlineRadius);
    }
    // Keyboard focus shows in the control tint, inside the outline.
    if (hasFocus()) {
        painter.setPen(QPen(sageColor(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outlineRect.adjusted(1, 1, -1, -1), outlineRadius - 1, outlineRadius - 1);
    }
}

void SpectrumRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // Setting the target it already holds notifies nobody.
    m_hover.setTarget(SpectrumHover::Row{m_band.id});
}

void SpectrumRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    // A newer target, set by another row or by the plot, stays.
    const std::optional<SpectrumHover::Target> &target = m_hover.target();
    if (!target)
        return;
    if (const auto *row = std::get_if<SpectrumHover::Row>(&*target); row && row->id == m_band.id)
        m_hover.setTarget(std::nullopt);
}

bool SpectrumRow::isMarked() const
{
    return m_model.marking().contains(m_band.id);
}

void SpectrumRow::mousePressEvent(QMouseEvent *event)
{
    // Ctrl marks or unmarks the item, Shift marks up to it: neither opens it.
    const Qt::KeyboardModifiers marking = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (event->button() == Qt::LeftButton && marking && m_band.id >= 0) {
        if (marking & Qt::ControlModifier)
            m_model.toggleMark(m_band.id);
        else
            m_model.extendMarking(m_band.id);
        m_pressed = false;
        event->accept();
        return;
    }
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPosition = event->position().toPoint();
    QAbstractButton::mousePressEvent(event);
}

void SpectrumRow::mouseMoveEvent(QMouseEvent *event)
{
    const bool dragging = m_pressed && (event->buttons() & Qt::LeftButton) && m_band.id >= 0
                       && (event->position().toPoint() - m_pressPosition).manhattanLength()
                              >= QApplication::startDragDistance();
    if (!dragging) {
        QAbstractButton::mouseMoveEvent(event);
        return;
    }
    // A drag is no click: the release that ends it must not activate.
    m_pressed = false;
    setDown(false);
    dragOut();
}

void SpectrumRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::ControlModifier) {
        m_model.toggleMark(m_band.id);
        return;
    }
    // Return activates as Space does; Space is handled by the base class.
    if (!event->isAutoRepeat() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    if (isContextMenuKey(*event)) {
        requestContextMenuFromKeyboard(*this);
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SpectrumRow::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu may outlive the row, which the list replaces as pages turn.
    EntryMenu::popUpFor(m_model, m_band, event->globalPos(), window());
}

void SpectrumRow::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    // The focus ring and the selection are one highlight. The remainder row
    // stands for no item, so on it nothing is selected.
    m_model.selectEntry(m_band.entryId());
}

void SpectrumRow::dragOut()
{
    // Without a payload (the model refused the item) the drag carries
    // nothing, so no drop can take it.
    auto *mimeData = new QMimeData;
    if (const std::optional<QByteArray> payload = m_model.dragPayload(m_band.id))
        mimeData->setData(QString(trashDragMimeType), *payload);

    // The drag loop runs events, a drop on the trash well among them, and
    // the list's refresh that follows may take this row off the page: the
    // drag belongs to an owner that stays, and the list deletes the row only
    // once dragFinished() says so.
    auto *itemDrag = new QDrag(m_dragOwner ? m_dragOwner.get() : this);
    itemDrag->setMimeData(mimeData);
    QPixmap image = grab();
    if (mimeData->hasFormat(QString(trashDragMimeType)) && m_model.drag())
        paintDragItemCount(image, static_cast<int>(m_model.drag()->items.size()));
    itemDrag->setPixmap(image);
    itemDrag->setHotSpot(m_pressPosition);
    m_dragging = true;
    if (startDrag)
        startDrag(itemDrag);
    m_dragging = false;
    Q_EMIT dragFinished();
}
