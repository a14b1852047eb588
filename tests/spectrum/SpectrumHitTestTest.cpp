#include "spectrum/SpectrumHitTest.h"
#include "spectrum/SpectrumSector.h"

#include "support/SampleBands.h"

#include <gtest/gtest.h>

namespace {

const QSizeF canvas(1120, 720);

// A folder holding video, audio and unknown bytes (three rays, the audio one
// widest), a file of images and the remainder band.
SpectrumLayout pageLayout()
{
    SpectrumBand folder{7, QStringLiteral("folder"), {}, EntryKind::directory, FileSpectrum::unknown};
    folder.usage[FileSpectrum::video] = 100;
    folder.usage[FileSpectrum::audio] = 300;
    folder.usage[FileSpectrum::unknown] = 100;
    return SpectrumLayout::build({folder, fileBand(8, FileSpectrum::image, 400),
                                  remainderBand(3, FileSpectrumUsage::single(FileSpectrum::video, 100))},
                                 canvas);
}

// The point at `fraction` of the fan and `factor` of its radius.
QPointF fanAt(const SpectrumLayout &layout, double fraction, double factor)
{
    return fanPoint(fanAngle(fraction), factor, layout.geometry);
}

std::optional<std::int64_t> bandAt(const SpectrumLayout &layout, QPointF point)
{
    const std::optional<SpectrumRay> ray = rayAt(layout, point);
    return ray ? std::optional(ray->band.id) : std::nullopt;
}

} // namespace

TEST(RayAt, FindsTheRayUnderAPoint)
{
    const SpectrumLayout layout = pageLayout();
    // Fan order: folder video 0–0.1, file image 0.1–0.5, folder audio 0.5–0.8,
    // folder unknown 0.8–0.9, remainder 0.9–1.
    ASSERT_EQ(layout.rays.size(), 5);
    for (const SpectrumRay &ray : layout.rays) {
        const std::optional<SpectrumRay> hit = rayAt(layout, ray.anchor);
        ASSERT_TRUE(hit);
        EXPECT_EQ(*hit, ray);
    }
    EXPECT_EQ(bandAt(layout, fanAt(layout, 0.95, 0.5)), SpectrumBand::remainderId);
    // Inside the hole around the origin, beyond the outer ellipse, before the
    // fan and behind its origin: nothing.
    EXPECT_EQ(bandAt(layout, fanAt(layout, 0.3, 0.1)), std::nullopt);
    EXPECT_EQ(bandAt(layout, fanAt(layout, 0.3, 1.01)), std::nullopt);
    EXPECT_EQ(bandAt(layout, fanAt(layout, -0.01, 0.5)), std::nullopt);
    EXPECT_EQ(bandAt(layout, layout.geometry.origin - QPointF(5, 5)), std::nullopt);
    EXPECT_EQ(bandAt(SpectrumLayout::build({}, canvas), QPointF(600, 400)), std::nullopt);
}

TEST(RayAt, SampleBandsAreNeverHit)
{
    const SpectrumLayout layout = SpectrumLayout::build(sampleBands(), canvas);
    ASSERT_EQ(layout.rays.size(), 8);
    for (const SpectrumRay &ray : layout.rays)
        EXPECT_EQ(rayAt(layout, ray.anchor), std::nullopt);
}

TEST(RayAt, SharedEdgeBelongsToTheEarlierRay)
{
    const SpectrumLayout layout = pageLayout();
    for (qsizetype i = 1; i < layout.rays.size(); ++i) {
        const SpectrumRay &earlier = layout.rays[i - 1];
        const double edge = earlier.range.upper;
        ASSERT_EQ(edge, layout.rays[i].range.lower);
        // Points computed on the straight edge between the shared inner and
        // outer corners, the corners themselves included.
        const QPointF inner = fanAt(layout, edge, SpectrumLayout::innerRadiusFactor);
        const QPointF outer = fanAt(layout, edge, 1);
        for (double t : {0.0, 0.001, 0.25, 0.5, 0.77, 0.999, 1.0}) {
            SCOPED_TRACE(testing::Message() << "edge " << i << " at " << t);
            const QPointF point = inner + t * (outer - inner);
            EXPECT_EQ(bandAt(layout, point), earlier.band.id);
            EXPECT_EQ(rayAt(layout, point)->type, earlier.type);
        }
    }
}

TEST(RayAt, RayOwnsItsWholeOutline)
{
    // A point on an edge with the ray's inside to its left counts as outside
    // under QPainterPath::contains; here every point of the outline is in.
    const SpectrumLayout layout = pageLayout();
    for (const SpectrumRay &ray : layout.rays) {
        const QPainterPath &path = ray.path;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPointF from = path.elementAt(i);
            const QPointF to = path.elementAt((i + 1) % path.elementCount());
            for (double t : {0.0, 0.3, 0.5}) {
                SCOPED_TRACE(testing::Message() << "ray " << ray.band.id << " edge " << i << " at " << t);
                const std::optional<SpectrumRay> hit = rayAt(layout, from + t * (to - from));
                ASSERT_TRUE(hit);
                // Only where the edge is shared may the earlier neighbour claim it.
                if (hit->range != ray.range) {
                    EXPECT_LT(hit->range.lower, ray.range.lower);
                }
            }
        }
    }
}

TEST(GlassHit, OutlineAndInside)
{
    const VitrelOptics optics = VitrelOptics::forCanvas(QSizeF(760, 560));
    EXPECT_TRUE(glassHit(optics.outline, optics.glassCenter));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(glassHit(optics.outline, optics.outline.elementAt(i)));
    }
    const QPointF leftApex = optics.outline.elementAt(0);
    EXPECT_FALSE(glassHit(optics.outline, leftApex - QPointF(1, 0)));
    // The bounding box's top-left corner lies outside the slanted silhouette.
    EXPECT_FALSE(glassHit(optics.outline, optics.glassBounds.topLeft()));
    EXPECT_FALSE(glassHit(optics.outline, optics.projectionOrigin));
    EXPECT_FALSE(glassHit(QPainterPath(), QPointF(0, 0)));
}

TEST(SpectrumHover, NotifiesOnlyOnChange)
{
    SpectrumHover hover;
    int notifications = 0;
    QObject::connect(&hover, &SpectrumHover::targetChanged, [&notifications] { ++notifications; });

    hover.setTarget(SpectrumHover::Band{3, FileSpectrum::audio});
    hover.setTarget(SpectrumHover::Band{3, FileSpectrum::audio});
    EXPECT_EQ(notifications, 1);
    hover.setTarget(SpectrumHover::Band{3, FileSpectrum::video}); // same band, other ray
    EXPECT_EQ(notifications, 2);
    hover.setTarget(SpectrumHover::Row{3}); // same id, other case
    EXPECT_EQ(notifications, 3);
    hover.setTarget(SpectrumHover::Row{3});
    hover.setTarget(std::nullopt);
    hover.setTarget(std::nullopt);
    EXPECT_EQ(notifications, 4);
    EXPECT_EQ(hover.target(), std::nullopt);
}

TEST(SpectrumHover, PointerOverThePlot)
{
    const SpectrumLayout layout = pageLayout();
    SpectrumHover hover;
    int notifications = 0;
    QObject::connect(&hover, &SpectrumHover::targetChanged, [&notifications] { ++notifications; });

    const SpectrumRay &audio = layout.rays[2];
    hoverRay(hover, audio);
    hoverRay(hover, audio);
    EXPECT_EQ(hover.target(), SpectrumHover::Target(SpectrumHover::Band{7, FileSpectrum::audio}));
    EXPECT_EQ(notifications, 1);
    // Off the fan: the plot's own target goes.
    hoverRay(hover, rayAt(layout, QPointF(1, 1)));
    EXPECT_EQ(hover.target(), std::nullopt);
    EXPECT_EQ(notifications, 2);

    // A row the list set stays, whatever the plot's pointer does off a ray.
    hover.setTarget(SpectrumHover::Row{8});
    hoverRay(hover, std::nullopt);
    EXPECT_EQ(hover.target(), SpectrumHover::Target(SpectrumHover::Row{8}));
    hoverRay(hover, audio);
    EXPECT_EQ(hover.target(), SpectrumHover::Target(SpectrumHover::Band{7, FileSpectrum::audio}));
}

TEST(HighlightedRay, HoverFocusThenSelection)
{
    const SpectrumLayout layout = pageLayout();
    const auto highlighted =
        [&layout](const std::optional<SpectrumHover::Target> &hover, std::optional<std::int64_t> focused,
                  std::optional<std::int64_t> selected) -> std::optional<std::pair<std::int64_t, FileSpectrum>> {
        const std::optional<SpectrumRay> ray = highlightedRay(layout, hover, focused, selected);
        if (!ray)
            return std::nullopt;
        return std::pair(ray->band.id, ray->type);
    };
    using Expected = std::optional<std::pair<std::int64_t, FileSpectrum>>;
    const Expected none;

    // The pointer's ray wins over focus and selection.
    EXPECT_EQ(highlighted(SpectrumHover::Band{7, FileSpectrum::unknown}, 8, 8), Expected({7, FileSpectrum::unknown}));
    EXPECT_EQ(highlighted(SpectrumHover::Band{7, FileSpectrum::image}, 8, 8), none);
    // The list highlights its own row; the plot outlines nothing.
    EXPECT_EQ(highlighted(SpectrumHover::Row{7}, 7, 7), none);
    // Focus, then selection: the band's widest ray.
    EXPECT_EQ(highlighted(std::nullopt, 7, std::nullopt), Expected({7, FileSpectrum::audio}));
    EXPECT_EQ(highlighted(std::nullopt, 8, 7), Expected({8, FileSpectrum::image}));
    EXPECT_EQ(highlighted(std::nullopt, std::nullopt, 7), Expected({7, FileSpectrum::audio}));
    EXPECT_EQ(highlighted(std::nullopt, std::nullopt, SpectrumBand::remainderId),
              Expected({-1, FileSpectrum::unknown}));
    EXPECT_EQ(highlighted(std::nullopt, 42, 7), none);
    EXPECT_EQ(highlighted(std::nullopt, std::nullopt, std::nullopt), none);

    // Equally wide rays: the first in fan order.
    const SpectrumLayout even = SpectrumLayout::build(
        {SpectrumBand{5, QStringLiteral("even"), FileSpectrumUsage::single(FileSpectrum::archive, 10),
                      EntryKind::directory, FileSpectrum::unknown},
         fileBand(6, FileSpectrum::image, 10)},
        canvas);
    SpectrumLayout twoEqual = even;
    twoEqual.rays[0].band.id = 5;
    const std::optional<SpectrumRay> first = highlightedRay(twoEqual, std::nullopt, 5, std::nullopt);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->range, twoEqual.rays[0].range);
}

TEST(AccessibleRays, OneVisibleRayPerBand)
{
    const SpectrumLayout layout = pageLayout();
    // At scale 1 every band gets one element, on its widest ray, in fan order.
    const QList<SpectrumRay> all = accessibleRays(layout, SpectrumCamera{}, canvas);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].band.id, 8);
    EXPECT_EQ(all[1].band.id, 7);
    EXPECT_EQ(all[1].type, FileSpectrum::audio);
    EXPECT_EQ(all[2].band.id, SpectrumBand::remainderId);

    // Zoomed in on the image ray's anchor, every other anchor leaves the canvas.
    const SpectrumCamera closeUp = zoom(SpectrumCamera{}, 9, layout.rays[1].anchor);
    const QList<SpectrumRay> zoomed = accessibleRays(layout, closeUp, canvas);
    ASSERT_EQ(zoomed.size(), 1);
    EXPECT_EQ(zoomed.front().band.id, 8);

    // Panned far away: nothing is visible.
    EXPECT_TRUE(accessibleRays(layout, pan(closeUp, 1e5, 0), canvas).isEmpty());
    // Sample bands never get one.
    EXPECT_TRUE(accessibleRays(SpectrumLayout::build(sampleBands(), canvas), SpectrumCamera{}, canvas).isEmpty());
}

TEST(AccessibleRays, FolderFallsBackToARayStillInView)
{
    const SpectrumLayout layout = pageLayout();
    // Zoomed in on the folder's narrow video ray: its wider audio ray is out
    // of view, so the folder's element moves to the video ray.
    const SpectrumRay &video = layout.rays[0];
    ASSERT_EQ(video.type, FileSpectrum::video);
    const QList<SpectrumRay> rays = accessibleRays(layout, zoom(SpectrumCamera{}, 9, video.anchor), canvas);
    ASSERT_EQ(rays.size(), 1);
    EXPECT_EQ(rays.front(), video);
}
