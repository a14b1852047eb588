#include "SpectrumLayout.h"

#include "SpectrumSector.h"
#include "scan/table/CheckedArithmetic.h"

SpectrumLayout SpectrumLayout::build(const QList<SpectrumBand> &bands, QSizeF canvas)
{
    SpectrumLayout layout;
    layout.geometry = VitrelGeometry::forCanvas(canvas);

    // Only positive lanes take part: a negative lane draws nothing, and
    // leaving it out of the total keeps every range within 0 … 1.
    std::int64_t total = 0;
    qsizetype rayCount = 0;
    for (const SpectrumBand &band : bands) {
        for (std::int64_t bytes : band.usage.values) {
            if (bytes > 0) {
                total = checkedAdd(total, bytes);
                ++rayCount;
            }
        }
    }
    if (total < 1)
        return layout;

    layout.rays.reserve(rayCount);
    const double fanTotal = static_cast<double>(total);
    std::int64_t covered = 0;
    for (FileSpectrum type : allFileSpectra) {
        for (const SpectrumBand &band : bands) {
            const std::int64_t bytes = band.usage[type];
            if (bytes <= 0)
                continue;
            const double lower = static_cast<double>(covered) / fanTotal;
            covered += bytes;
            const double upper = static_cast<double>(covered) / fanTotal;
            // A share too small to tell apart in double precision draws
            // nothing, but its bytes still move the rays after it along.
            if (!(upper > lower))
                continue;

            SpectrumRay ray;
            ray.band = band;
            ray.type = type;
            ray.range = {lower, upper};
            ray.path = spectrumSector(lower, upper, innerRadiusFactor, 1, layout.geometry);
            ray.anchor = fanPoint(fanAngle((lower + upper) / 2), anchorRadiusFactor, layout.geometry);
            ray.bounds = ray.path.boundingRect();
            layout.rays.append(std::move(ray));
        }
    }
    return layout;
}
