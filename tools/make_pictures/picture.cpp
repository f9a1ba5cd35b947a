// Turning a picture function into an 8-bit image: samples per texel, the display curve and a
// fixed dither, the rows shared out among threads.
#include "tools/make_pictures/picture.h"

#include "tools/make_pictures/noise.h"

#include <cmath>
#include <thread>
#include <vector>

namespace {

const double kExposure = 1.5;
const double kGamma = 2.2;

double displayChannel(double linear) {
    double shouldered = 1.0 - std::exp(-kExposure * std::fmax(linear, 0.0));
    return std::pow(shouldered, 1.0 / kGamma);
}

// Triangular dither of about one step, the same for every run.
double dither(int i, int j, int channel, unsigned seed) {
    double a = hashUnit(i, j * 3 + channel, seed);
    double b = hashUnit(i, j * 3 + channel, seed + 1);
    return a + b - 1.0;
}

unsigned char quantise(double display, double noise) {
    double v = std::floor(display * 255.0 + 0.5 + 0.5 * noise);
    return static_cast<unsigned char>(v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v));
}

void renderRow(picture_io::RgbPicture& image, int j, int samples,
               const std::function<Rgb(double s, double t)>& at, unsigned ditherSeed) {
    const int width = image.width;
    const int height = image.height;
    const double weight = 1.0 / (samples * samples);
    for (int i = 0; i < width; ++i) {
        Rgb sum{0.0, 0.0, 0.0};
        for (int b = 0; b < samples; ++b) {
            for (int a = 0; a < samples; ++a) {
                sum =
                    sum + at((i + (a + 0.5) / samples) / width, (j + (b + 0.5) / samples) / height);
            }
        }
        Rgb mean = sum * weight;
        unsigned char* texel = &image.rgb[(static_cast<std::size_t>(j) * width + i) * 3];
        texel[0] = quantise(mean.x, dither(i, j, 0, ditherSeed));
        texel[1] = quantise(mean.y, dither(i, j, 1, ditherSeed));
        texel[2] = quantise(mean.z, dither(i, j, 2, ditherSeed));
    }
}

} // namespace

Rgb toDisplay(Rgb linear) {
    return {displayChannel(linear.x), displayChannel(linear.y), displayChannel(linear.z)};
}

picture_io::RgbPicture renderPicture(int width, int height, int samples,
                                     const std::function<Rgb(double s, double t)>& at,
                                     unsigned ditherSeed) {
    picture_io::RgbPicture image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    // Every texel depends on its own coordinates only, so rows can be shared out among
    // threads without changing a single byte of the result.
    auto renderRows = [&](int first, int step) {
        for (int j = first; j < height; j += step) {
            renderRow(image, j, samples, at, ditherSeed);
        }
    };
    int threads = static_cast<int>(std::thread::hardware_concurrency());
    threads = threads < 1 ? 1 : (threads > 32 ? 32 : threads);
    std::vector<std::thread> workers;
    for (int k = 1; k < threads; ++k) {
        workers.emplace_back(renderRows, k, threads);
    }
    renderRows(0, threads);
    for (std::thread& worker : workers) {
        worker.join();
    }
    return image;
}
