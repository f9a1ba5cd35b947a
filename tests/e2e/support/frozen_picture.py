"""Two builds of one program held against each other: each draws with its clock stopped at the
same moment (the watcher's E2E_FROZEN_TICKS), and the two pictures must be the same. The
Windows build under Wine and the arm64 build under qemu are both held against the build
machine's Linux build this way."""

import os
import sys

from .screenshots import Image
from .windows_and_keys import key_held, wait_for_demo_window

# Moments (tick counts, in milliseconds) at which both builds draw with their clocks frozen:
# the spheres at different places of their circle, the cubes at different turns.
FROZEN_MOMENTS = (1234567, 98765432, 2000000017)
# Frames drawn at a frozen moment before the picture is taken: each frame renews one sphere's
# cube map, so after these the mirrors in mirrors are deeper than a pixel and the picture
# stands still.
SETTLING_FRAMES = 60
# The builds draw with the same rasteriser (Mesa's llvmpipe: through Wine's opengl32 on
# Windows, under qemu for arm64), the same freeglut 3.4.0 solids and the same pictures, but
# compute the animation with different maths libraries (MinGW-w64's and msvcrt's, or glibc's
# for another processor, against glibc's for this one), whose sines may differ in the last bit
# and so move an edge by a pixel; llvmpipe also compiles its shaders for the processor it runs
# on. Measured: the Windows build's pictures are equal, pixel for pixel; the arm64 build's
# differ in 0.2 % of the pixels (envmap_128: 897 to 1131 of 480000), nearly all by 1 or 2
# levels, and at one moment in one pixel by 72 levels. Allowed: a few edges' worth of pixels,
# and no shift of colour. A clock 40 ms apart (about one frame) makes 8 to 17 % of the pixels
# differ by more than SAME_LEVELS.
MAX_SHARE_DIFFERENT = 0.002  # of the pixels, by more than SAME_LEVELS in a channel
SAME_LEVELS = 8
MAX_MEAN_DIFFERENCE = 0.5  # levels of 255, over all channels of all pixels


def compare(reference, other):
    """Share of pixels differing by more than SAME_LEVELS, and the mean difference."""
    a, b = reference.pixels, other.pixels
    total = different = 0
    for i in range(0, len(a), 3):
        worst = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
        total += abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2])
        if worst > SAME_LEVELS:
            different += 1
    pixels = len(a) // 3
    return different / pixels, total / (3 * pixels)


def frozen_shot(test, server, program, look=None):
    """The screenshot of a program started with its clock frozen, once it has drawn
    SETTLING_FRAMES frames; look(window), when given, reads more of the window before Escape,
    which must end the program with 0. Gives the shot and what look gave."""
    window = wait_for_demo_window(server, program)
    program.wait_frames(SETTLING_FRAMES)
    shot = Image.grab(server, window)
    seen = look(window) if look else None
    with key_held(server, "Escape", window):
        test.assertEqual(program.wait_exit(), 0)
    return shot, seen


def check_same_picture(test, folder, ticks, shots):
    """shots: (name, screenshot) of the reference build first, then of the build held against
    it, both drawn at the frozen moment ticks. Where they differ, both are kept in folder as
    <name>-<ticks>.ppm."""
    (_, reference), (_, other) = shots
    test.assertEqual((other.width, other.height), (reference.width, reference.height))
    share, mean_difference = compare(reference, other)
    sys.stderr.write("at %d ms: %.5f of the pixels differ, by %.3f levels on average\n" %
                     (ticks, share, mean_difference))
    if share > MAX_SHARE_DIFFERENT or mean_difference > MAX_MEAN_DIFFERENCE:
        for name, shot in shots:
            shot.save_ppm(os.path.join(folder, "%s-%d.ppm" % (name, ticks)))
    test.assertLessEqual(share, MAX_SHARE_DIFFERENT,
                         "pixels that differ by more than %d levels" % SAME_LEVELS)
    test.assertLessEqual(mean_difference, MAX_MEAN_DIFFERENCE)
