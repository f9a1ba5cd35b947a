// Rotation angles that grow with the millisecond tick count.
#pragma once

#include <cmath>
#include <cstdint>

// tick * degreesPerMs, taken modulo one turn before it is rounded to float: the tick count
// runs into the billions after a few days of uptime, and an unreduced angle that large has no
// fractional degrees left in single precision, so the rotation would advance in steps.
inline float turnDegrees(std::uint32_t tick, double degreesPerMs) {
    return static_cast<float>(std::fmod(static_cast<double>(tick) * degreesPerMs, 360.0));
}
