// Area-averaging scaling of RGB pictures, done in integers so that the result is exact to the
// rounding of the last step.
#include "textures/picture_scale.h"

#include <cstddef>
#include <cstdint>

namespace {

// Along one side, measured in units of 1 / (inCount * outCount) of its length, input cell i
// spans [i * outCount, (i + 1) * outCount) and output cell o spans [o * inCount, (o + 1) *
// inCount). The input cells that output cell o overlaps: first to last.
struct Span {
    int first;
    int last;
};

Span spanOf(int o, int inCount, int outCount) {
    const std::int64_t start = std::int64_t{o} * inCount;
    const std::int64_t end = start + inCount;
    return Span{static_cast<int>(start / outCount), static_cast<int>((end - 1) / outCount)};
}

// How much of output cell o input cell i covers, in the units above.
std::int64_t overlap(int i, int o, int inCount, int outCount) {
    const std::int64_t inStart = std::int64_t{i} * outCount;
    const std::int64_t outStart = std::int64_t{o} * inCount;
    const std::int64_t start = inStart > outStart ? inStart : outStart;
    const std::int64_t inEnd = inStart + outCount;
    const std::int64_t outEnd = outStart + inCount;
    const std::int64_t end = inEnd < outEnd ? inEnd : outEnd;
    return end - start;
}

} // namespace

void scalePicture(const unsigned char* in, int inWidth, int inHeight, unsigned char* out,
                  int outWidth, int outHeight) {
    // Every output pixel's weights add up to inWidth * inHeight; 255 times that fits easily.
    const std::uint64_t area =
        std::uint64_t{static_cast<std::uint32_t>(inWidth)} * static_cast<std::uint32_t>(inHeight);
    const std::size_t inStride = static_cast<std::size_t>(inWidth) * 3;
    for (int y = 0; y < outHeight; ++y) {
        const Span rows = spanOf(y, inHeight, outHeight);
        for (int x = 0; x < outWidth; ++x) {
            const Span columns = spanOf(x, inWidth, outWidth);
            std::uint64_t sum[3] = {0, 0, 0};
            for (int row = rows.first; row <= rows.last; ++row) {
                const std::uint64_t rowWeight = overlap(row, y, inHeight, outHeight);
                const unsigned char* pixel = in + row * inStride + std::size_t{3} * columns.first;
                for (int column = columns.first; column <= columns.last; ++column, pixel += 3) {
                    const std::uint64_t weight = rowWeight * overlap(column, x, inWidth, outWidth);
                    for (int channel = 0; channel < 3; ++channel) {
                        sum[channel] += weight * pixel[channel];
                    }
                }
            }
            for (int channel = 0; channel < 3; ++channel) {
                *out++ = static_cast<unsigned char>((sum[channel] + area / 2) / area);
            }
        }
    }
}
