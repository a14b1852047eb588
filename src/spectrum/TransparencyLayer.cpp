#include "TransparencyLayer.h"

#include <QPainter>

TransparencyLayer::TransparencyLayer(const QPainter &target, const QRectF &area, const QRect &limit, int margin)
{
    const QTransform toDevice = target.deviceTransform();
    const QRect pixels = toDevice.mapRect(area).toAlignedRect().adjusted(-margin, -margin, margin, margin) & limit;
    if (pixels.isEmpty())
        return;

    m_image = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    if (m_image.isNull())
        return;
    m_image.fill(Qt::transparent);
    m_devicePosition = pixels.topLeft();
    m_transform = toDevice * QTransform::fromTranslate(-pixels.left(), -pixels.top());
}

void TransparencyLayer::drawOnto(QPainter &target, double opacity) const
{
    if (m_image.isNull())
        return;
    target.save();
    target.setOpacity(target.opacity() * opacity);
    // Undo every transform but the one from logical to device pixels, which
    // the painter keeps to itself; the layer then lands pixel for pixel.
    target.resetTransform();
    target.setWorldTransform(target.deviceTransform().inverted());
    target.setCompositionMode(QPainter::CompositionMode_SourceOver);
    target.drawImage(m_devicePosition, m_image);
    target.restore();
}
