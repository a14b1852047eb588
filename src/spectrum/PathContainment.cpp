#include "PathContainment.h"

#include <QPolygonF>

#include <algorithm>

namespace {

// Accumulates the winding number of closed polygons around a point, edge by
// edge, and notes when the point lies on an edge.
class WindingCounter
{
public:
    explicit WindingCounter(QPointF point)
        : m_point(point)
    {
    }

    bool onOutline() const { return m_onOutline; }
    bool inside() const { return m_onOutline || m_winding != 0; }

    void addEdge(QPointF a, QPointF b)
    {
        // Edges that neither reach the point's height nor come within the
        // tolerance of it matter to neither test; most edges stop here.
        const double t = outlineTolerance;
        if (m_onOutline || m_point.y() < std::min(a.y(), b.y()) - t || m_point.y() > std::max(a.y(), b.y()) + t)
            return;
        const double cross = (b.x() - a.x()) * (m_point.y() - a.y()) - (m_point.x() - a.x()) * (b.y() - a.y());
        if (isOnEdge(a, b, cross)) {
            m_onOutline = true;
            return;
        }
        // Edges that cross the horizontal line through the point on one side
        // of it count +1 in one direction and -1 in the other; the sum is
        // how often the outline winds around the point. An edge spans the
        // lines from its end with the smaller y up to, not including, the
        // other, so a vertex on the line is counted once.
        if (a.y() <= m_point.y()) {
            if (b.y() > m_point.y() && cross > 0)
                ++m_winding;
        } else if (b.y() <= m_point.y() && cross < 0) {
            --m_winding;
        }
    }

private:
    bool isOnEdge(QPointF a, QPointF b, double cross) const
    {
        const double t = outlineTolerance;
        if (m_point.x() < std::min(a.x(), b.x()) - t || m_point.x() > std::max(a.x(), b.x()) + t)
            return false;
        // Within the edge's box (its height is checked already), grown by the
        // tolerance: on the edge when the distance to its line,
        // |cross| / |b − a|, is within the tolerance.
        const double dx = b.x() - a.x();
        const double dy = b.y() - a.y();
        return cross * cross <= t * t * (dx * dx + dy * dy);
    }

    QPointF m_point;
    int m_winding = 0;
    bool m_onOutline = false;
};

// Curved paths are measured on their flattened outline.
bool curvedPathContainsPoint(const QPainterPath &path, QPointF point)
{
    WindingCounter counter(point);
    const QList<QPolygonF> polygons = path.toSubpathPolygons();
    for (const QPolygonF &polygon : polygons) {
        for (qsizetype i = 0; i < polygon.size(); ++i)
            counter.addEdge(polygon[i], polygon[(i + 1) % polygon.size()]);
    }
    return counter.inside();
}

} // namespace

bool pathContainsPoint(const QPainterPath &path, QPointF point)
{
    const int count = path.elementCount();
    if (count == 0)
        return false;

    // Every subpath is closed implicitly, as when it is filled.
    WindingCounter counter(point);
    QPointF start;
    QPointF previous;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF current(element.x, element.y);
        if (element.isMoveTo()) {
            if (i > 0)
                counter.addEdge(previous, start);
            start = current;
        } else if (element.isLineTo()) {
            counter.addEdge(previous, current);
        } else {
            return curvedPathContainsPoint(path, point);
        }
        previous = current;
        if (counter.onOutline())
            return true;
    }
    counter.addEdge(previous, start);
    return counter.inside();
}
