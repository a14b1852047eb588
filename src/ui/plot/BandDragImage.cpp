/*
 * Paints the small picture of a dragged ray into a transparent pixmap: panel, colour swatch, then
 * the elided name. The finished picture goes through the count badge painter, which draws over it
 * in place and also accepts pictures of other sizes. Both work in points, relying on the pixmap's
 * device pixel ratio to reach real pixels.
 */
#include "BandDragImage.h"

#include "spectrum/FileSpectrumAppearance.h"
#include "spectrum/SharedColors.h"
#include "ui/common/PanelStyle.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace {

const QSizeF imageSize(184, 35);
constexpr double cornerRadius = 9;
const QRectF swatchRect(11, 14, 7, 7);
const QRectF nameRect(25, 9, 149, 18);

} // namespace

QPixmap bandDragImage(const SpectrumRay &ray, qreal devicePixelRatio, int itemCount)
{
    // Zero, negative, infinite and NaN ratios fall back to 1, since the pixel size below is
    // multiplied by this.
    if (!std::isfinite(devicePixelRatio) || devicePixelRatio <= 0)
        devicePixelRatio = 1;
    // Rounded up so a fractional ratio cuts nothing off: at 1.25, 35 points are 43.75 pixels, so
    // 44.
    QPixmap image(std::ceil(imageSize.width() * devicePixelRatio), std::ceil(imageSize.height() * devicePixelRatio));
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);

    QPainterPath panel;
    panel.addRoundedRect(QRectF(QPointF(), imageSize).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(panel, panelColor());

    painter.setBrush(spectrumColor(ray.type));
    painter.drawEllipse(swatchRect);

    // Sized in the image's own points, so that the name fits its line
    // whatever the screen's dots per inch.
    const QFont font = PanelStyle::textFont(PanelStyle::TextStyle::strongLabel);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QString name = QFontMetricsF(font).elidedText(ray.band.name, Qt::ElideMiddle, nameRect.width());
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    // Ended before the badge is painted, because a pixmap takes only one active painter at a time.
    painter.end();
    paintDragItemCount(image, itemCount);
    return image;
}

void paintDragItemCount(QPixmap &image, int itemCount)
{
    if (itemCount < 2)
        return;
    const QString text = QCoreApplication::translate("BandDragImage", "%n 项", "items a drag carries", itemCount);
    const QFont font = PanelStyle::textFont(PanelStyle::TextStyle::caption);
    const QFontMetricsF metrics(font);
    const QSizeF size = image.deviceIndependentSize();
    // A pill in the control tint, over the trailing end of the picture.
    const double height = std::ceil(metrics.height()) + 4;
    const double width = std::ceil(metrics.horizontalAdvance(text)) + 14;
    // Ends 4 points from the right edge. Pictures taller than 35 points keep the badge centred in
    // their top 35: a height of 18 gives y = 8.5.
    const QRectF badge(size.width() - width - 4, (std::min(size.height(), 35.0) - height) / 2, width, height);

    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(sageColor());
    painter.drawRoundedRect(badge, height / 2, height / 2);
    painter.setFont(font);
    painter.setPen(panelColor());
    painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, text);
}
