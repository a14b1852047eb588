#pragma once

#include "scan/table/FileSpectrum.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <variant>

struct SpectrumRay;

// What the pointer is over, shared by the plot and the list beside it so
// that each can highlight what the other points at. Setting the target to
// the value it already holds notifies nobody.
class SpectrumHover : public QObject
{
    Q_OBJECT

public:
    // A ray of the plot: its band and the class it shows.
    struct Band {
        std::int64_t id = 0;
        FileSpectrum type = FileSpectrum::unknown;

        friend bool operator==(const Band &, const Band &) = default;
    };
    // A row of the list.
    struct Row {
        std::int64_t id = 0;

        friend bool operator==(const Row &, const Row &) = default;
    };
    using Target = std::variant<Band, Row>;

    explicit SpectrumHover(QObject *parent = nullptr);

    const std::optional<Target> &target() const { return m_target; }
    void setTarget(const std::optional<Target> &target);

Q_SIGNALS:
    void targetChanged();

private:
    std::optional<Target> m_target;
};

// Follows the pointer over the plot: a ray makes it the target; no ray
// clears a target the plot set but leaves one set by the list alone.
void hoverRay(SpectrumHover &hover, const std::optional<SpectrumRay> &ray);
