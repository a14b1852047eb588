/*
 * Keeps the hover target behind a change check and turns the plot's pointer hits into Band
 * targets.
 */
#include "SpectrumHover.h"

#include "SpectrumLayout.h"

SpectrumHover::SpectrumHover(QObject *parent)
    : QObject(parent)
{
}

void SpectrumHover::setTarget(const std::optional<Target> &target)
{
    if (m_target == target)
        return;
    // Stored before the signal goes out, so a slot that calls target() reads the new value.
    m_target = target;
    Q_EMIT targetChanged();
}

void hoverRay(SpectrumHover &hover, const std::optional<SpectrumRay> &ray)
{
    if (!ray) {
        if (hover.target() && std::holds_alternative<SpectrumHover::Band>(*hover.target()))
            hover.setTarget(std::nullopt);
        return;
    }
    hover.setTarget(SpectrumHover::Band{ray->band.id, ray->type});
}
