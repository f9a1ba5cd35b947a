// The marble floor picture: slabs of white and of black marble in a checkerboard, each cut with
// its own veins, with light joints between them.
#include "tools/make_pictures/marble.h"

#include "tools/make_pictures/noise.h"
#include "tools/make_pictures/picture.h"

#include <cmath>

namespace {

const int kSize = 512;
const int kSamples = 3;
const int kSlabs = 8;        // per side; 64 texels each
const double kJoint = 0.010; // half width of the joint between slabs, in slabs
const double kPi = 3.14159265358979323846;

// Each slab is cut from its own part of the block, with its own vein direction.
struct Cut {
    double x, y;  // marble coordinates of the slab's corner
    double angle; // direction of the main veins
};

Cut slabCut(int ix, int iy) {
    return {hashUnit(ix, iy, 501) * 100.0, hashUnit(ix, iy, 502) * 100.0,
            (hashUnit(ix, iy, 503) - 0.5) * 0.9 + ((ix + iy) % 2 ? 0.6 : -0.4)};
}

// 1 on the line where the phase passes a multiple of pi, falling to 0 at `width` beside it.
double vein(double phase, double width) {
    double k = std::fabs(std::sin(phase));
    return 1.0 - smoothstep(0.0, width, k);
}

// Marble coordinates are in slabs. The veins run along `angle`, bent by turbulence.
struct Grain {
    double along, across, bend;
};

Grain grain(double x, double y, double angle, unsigned seed) {
    double c = std::cos(angle);
    double s = std::sin(angle);
    double bend =
        fbm2(x * 0.9, y * 0.9, 6.0, seed) + 0.2 * turbulence2(x * 2.0, y * 2.0, 5.0, seed + 1);
    return {x * c + y * s, -x * s + y * c, bend};
}

Rgb carrara(double x, double y, double angle) {
    Grain g = grain(x, y, angle, 510);
    double clouds = fbm2(x * 1.2 + 3.0, y * 1.2, 5.0, 512);
    Rgb base = mix(Rgb{0.82, 0.81, 0.78}, Rgb{0.60, 0.61, 0.63}, smoothstep(-0.3, 0.9, clouds));
    // Broad soft grey veins, each with a sharp dark line along one side.
    double phase = (g.across * 1.1 + g.bend * 0.5) * kPi;
    double broad = vein(phase, 0.5);
    double sharp = vein(phase + 0.2, 0.08);
    // A second, fainter family crosses the first at an angle.
    double cross = vein((g.along * 0.7 + g.across * 0.9 + g.bend * 0.8 + 0.4) * kPi, 0.06);
    base = mix(base, Rgb{0.50, 0.51, 0.55}, 0.55 * broad);
    base = mix(base, Rgb{0.28, 0.29, 0.33}, 0.75 * sharp);
    return mix(base, Rgb{0.46, 0.47, 0.50}, 0.45 * cross);
}

Rgb portoro(double x, double y, double angle) {
    Grain g = grain(x, y, angle, 520);
    Rgb base = Rgb{0.010, 0.010, 0.012} *
               (0.7 + 0.6 * smoothstep(-0.6, 0.6, fbm2(x * 2.0, y * 2.0, 4.0, 522)));
    // Golden veins in bands, with white calcite threads crossing them.
    double phase = (g.across * 1.5 + g.bend * 0.5) * kPi;
    double band = smoothstep(-0.3, 0.6, std::sin((g.across * 0.5 + g.bend * 0.3) * kPi));
    double gold = vein(phase, 0.30) * (0.3 + 0.7 * band);
    double goldCore = vein(phase, 0.08) * band;
    double white = vein((g.along * 0.8 + g.across * 0.5 + g.bend * 0.6) * kPi, 0.04);
    base = mix(base, Rgb{0.30, 0.18, 0.05}, 0.7 * gold);
    base = mix(base, Rgb{0.70, 0.48, 0.16}, 0.9 * goldCore);
    return mix(base, Rgb{0.65, 0.63, 0.58}, 0.55 * white);
}

Rgb floorAt(double u, double v) {
    double gu = u * kSlabs;
    double gv = v * kSlabs;
    int ix = static_cast<int>(std::floor(gu));
    int iy = static_cast<int>(std::floor(gv));
    ix = ix < 0 ? 0 : (ix >= kSlabs ? kSlabs - 1 : ix);
    iy = iy < 0 ? 0 : (iy >= kSlabs ? kSlabs - 1 : iy);
    double lu = gu - ix;
    double lv = gv - iy;
    Cut cut = slabCut(ix, iy);
    double x = cut.x + lu;
    double y = cut.y + lv;
    Rgb stone = (ix + iy) % 2 ? portoro(x, y, cut.angle) : carrara(x, y, cut.angle);
    // Joints: a thin light grout line with the slab edges slightly worn darker beside it.
    double edge = std::fmin(std::fmin(lu, 1.0 - lu), std::fmin(lv, 1.0 - lv));
    stone = stone * (0.85 + 0.15 * smoothstep(kJoint, 4.0 * kJoint, edge));
    return mix(Rgb{0.42, 0.40, 0.36}, stone, smoothstep(kJoint * 0.6, kJoint * 1.4, edge));
}

} // namespace

picture_io::RgbPicture renderMarble() {
    return renderPicture(
        kSize, kSize, kSamples, [](double s, double t) { return toDisplay(floorAt(s, t)); }, 600);
}
