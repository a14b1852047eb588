#include "ByteCountFormatter.h"

#include "PluralCount.h"

#include <QCoreApplication>

#include <array>

namespace {

struct ByteUnit {
    QLatin1StringView symbol;
    int decimals;
};

// Unit i stands for 1000^(i + 1) bytes. A signed 64-bit count stays below 10 EB.
constexpr std::array<ByteUnit, 6> units = {{
    {QLatin1StringView("KB"), 0},
    {QLatin1StringView("MB"), 1},
    {QLatin1StringView("GB"), 2},
    {QLatin1StringView("TB"), 2},
    {QLatin1StringView("PB"), 2},
    {QLatin1StringView("EB"), 2},
}};

constexpr std::uint64_t powerOfTen(int exponent)
{
    std::uint64_t value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// The magnitude in hundredths, tenths or whole units of unit `unitIndex`,
// rounded half up. Works on the unsigned magnitude, so even the most negative
// count has one, and the rounding addend cannot overflow.
std::uint64_t roundedSteps(std::uint64_t magnitude, std::size_t unitIndex)
{
    const std::uint64_t step = powerOfTen(3 * static_cast<int>(unitIndex + 1) - units[unitIndex].decimals);
    return (magnitude + step / 2) / step;
}

QString bytesText(std::int64_t bytes, const QLocale &locale)
{
    // The word follows the language of the texts, the digits the locale.
    return QCoreApplication::translate("ByteCount", "%1 字节", nullptr, pluralCount(bytes))
        .arg(locale.toString(static_cast<qlonglong>(bytes)));
}

} // namespace

QString formatByteCount(std::int64_t bytes, const QLocale &locale)
{
    const std::uint64_t magnitude = bytes < 0 ? 0 - static_cast<std::uint64_t>(bytes)
                                              : static_cast<std::uint64_t>(bytes);
    if (magnitude < 1000)
        return bytesText(bytes, locale);

    std::size_t unitIndex = 0;
    while (unitIndex + 1 < units.size() && magnitude >= powerOfTen(3 * static_cast<int>(unitIndex + 2)))
        ++unitIndex;
    std::uint64_t steps = roundedSteps(magnitude, unitIndex);
    // 999 950 bytes round to 1000.0 KB: write the next unit up instead.
    if (unitIndex + 1 < units.size() && steps >= 1000 * powerOfTen(units[unitIndex].decimals)) {
        ++unitIndex;
        steps = roundedSteps(magnitude, unitIndex);
    }

    int decimals = units[unitIndex].decimals;
    while (decimals > 0 && steps % 10 == 0) {
        steps /= 10;
        --decimals;
    }
    // steps / 10^decimals is the shortest exact decimal; the double nearest to
    // it prints back as the same digits, in the locale's own digits and
    // decimal separator.
    double value = static_cast<double>(steps) / static_cast<double>(powerOfTen(decimals));
    if (bytes < 0)
        value = -value;
    return locale.toString(value, 'f', decimals) + QLatin1Char(' ') + units[unitIndex].symbol;
}

QString formatShownSize(std::int64_t bytes, const QLocale &locale)
{
    if (bytes == 0)
        return QStringLiteral("0 KB");
    return formatByteCount(bytes, locale);
}
