#include "GaussianBlur.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The kernel is cut where the Gaussian falls below about 1 %.
constexpr double reachInSigmas = 3;

// Weights for the offsets −radius … radius, summing to one.
std::vector<float> gaussianKernel(double sigma)
{
    const int radius = std::max(1, static_cast<int>(std::ceil(reachInSigmas * sigma)));
    std::vector<float> kernel(2 * radius + 1);
    double sum = 0;
    for (int offset = -radius; offset <= radius; ++offset) {
        const double weight = std::exp(-0.5 * offset * offset / (sigma * sigma));
        kernel[offset + radius] = static_cast<float>(weight);
        sum += weight;
    }
    for (float &weight : kernel)
        weight = static_cast<float>(weight / sum);
    return kernel;
}

// One pass along a line of `count` pixels `stride` apart, from `line` into
// `scratch` and back. Channels are blurred independently; premultiplied
// pixels stay valid because every weight is positive and they sum to one.
void blurLine(QRgb *line, int count, qsizetype stride, const std::vector<float> &kernel,
              std::vector<std::array<float, 4>> &scratch)
{
    const int radius = static_cast<int>(kernel.size() / 2);
    for (int i = 0; i < count; ++i) {
        std::array<float, 4> sum{};
        const int first = std::max(0, i - radius);
        const int last = std::min(count - 1, i + radius);
        for (int j = first; j <= last; ++j) {
            const QRgb pixel = line[j * stride];
            const float weight = kernel[j - i + radius];
            sum[0] += weight * float(qAlpha(pixel));
            sum[1] += weight * float(qRed(pixel));
            sum[2] += weight * float(qGreen(pixel));
            sum[3] += weight * float(qBlue(pixel));
        }
        scratch[i] = sum;
    }
    const auto channel = [](float value) { return std::clamp(static_cast<int>(std::lround(value)), 0, 255); };
    for (int i = 0; i < count; ++i) {
        const auto &[alpha, red, green, blue] = scratch[i];
        const int a = channel(alpha);
        // Rounding each channel on its own may leave a colour a unit above
        // its alpha; premultiplied pixels must not.
        line[i * stride] = qRgba(std::min(channel(red), a), std::min(channel(green), a), std::min(channel(blue), a), a);
    }
}

} // namespace

void gaussianBlur(QImage &image, double sigma)
{
    if (image.isNull() || !std::isfinite(sigma) || sigma <= 0)
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);

    const std::vector<float> kernel = gaussianKernel(sigma);
    const int width = image.width();
    const int height = image.height();
    std::vector<std::array<float, 4>> scratch(std::max(width, height));
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    auto *pixels = reinterpret_cast<QRgb *>(image.bits());

    for (int y = 0; y < height; ++y)
        blurLine(pixels + y * stride, width, 1, kernel, scratch);
    for (int x = 0; x < width; ++x)
        blurLine(pixels + x, height, stride, kernel, scratch);
}
