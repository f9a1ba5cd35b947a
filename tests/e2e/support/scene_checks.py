"""What the demo's picture must show, judged on screenshots of the test pictures' flat greys.

Each threshold is a constant below with its reason. The scene moves (the spheres circle, the
cubes tumble through the picture), so a check of a part of the picture asks for most of it, not
all of it, and a count of things that come and go asks for the best of several shots."""

import os
import time

from .pictures import CEILING, FLOOR, WHITE
from .processes import TIME_SCALE, wait_for
from .screenshots import Image, is_dark, near, sphere_pixel
from .windows_and_keys import key_held, switch_display_mode
from .x_servers import DESKTOP, FULL_SCREEN, display_mode

# The top rows show the skybox's ceiling, the bottom rows the marble floor: the bottom band
# ends below the overlay cross, which begins 32 pixels above the edge.
TOP_BAND_ROWS = 48
BOTTOM_BAND_ROWS = 30
# Shares of a band in its picture's grey, over a series of shots: most of it, with room for
# the cubes and the spheres that pass through it (the floor band is lower, as the cubes' ring
# crosses it more often).
MIN_CEILING_SHARE = 0.7
MIN_FLOOR_SHARE = 0.6
# A surface without its picture is pure white; the greys of the test pictures are far from it,
# so the tolerance is small.
WHITE_TOLERANCE = 2
# Black pixels are what nothing drew; a few may lie on an edge between two surfaces.
MAX_DARK_SHARE = 0.001
# White pixels in a textured picture: the spheres' highlights, nothing the size of a surface.
MAX_WHITE_SHARE = 0.02
# Saturated pixels (the channels this far apart) are the cubes': the pictures are grey and the
# spheres' tints are pale.
SATURATION_LEVELS = 80
# Pixels, counted on every second pixel of every second row, that show the cubes, and each
# tinted sphere: more than an edge or a reflection's speck, less than the smallest a cube or a
# sphere is seen at.
MIN_CUBE_PIXELS = 300
MIN_SPHERE_PIXELS = 400
# Share of the sampled pixels that must change between two shots for the picture to move.
MIN_CHANGE = 0.01
# The overlay cross, in X coordinates of an 800x600 or 640x480 client area: face k's square
# lies 32 + 80 * column pixels from the left and 32 + 80 * row from the bottom.
OVERLAY_PLUS_Z = (32, 112, 112, 192)  # left, right, bottom, top; counted from the bottom
# The cross's middle row runs from x = 32 to 352; the patches beside it, a few pixels off.
LEFT_OF_CROSS = (0, 28)
RIGHT_OF_CROSS = (356, 384)
# The +Z face shows ceiling all over; beside the cross the floor shows at its best shot.
MIN_OVERLAY_SHARE = 0.6
# Without the overlay, the floor in its place shows a ceiling only in the spheres' mirrors.
MAX_CEILING_WITHOUT_OVERLAY = 0.1


def has_overlay(program):
    """Whether the program under test is the one that shows the cube faces (envmap_faces, or
    envmap_faces.exe under Wine)."""
    return os.path.splitext(os.path.basename(program.binary))[0] == "envmap_faces"


def overlay_square(image, square):
    left, right, bottom, top = square
    return left, image.height - top, right, image.height - bottom


def is_saturated(r, g, b):
    return max(r, g, b) - min(r, g, b) > SATURATION_LEVELS


def grab_series(server, program, window, count, pause=0.4):
    """Screenshots a moment apart, with at least one new frame between two of them."""
    shots = []
    for i in range(count):
        if i:
            time.sleep(pause * TIME_SCALE)
            program.wait_frames(1)
        shots.append(Image.grab(server, window))
    return shots


def mean(values):
    values = list(values)
    return sum(values) / len(values)


def top_band(colour, tolerance=8):
    return lambda shot: shot.fraction(near(colour, tolerance), 0, 0, shot.width, TOP_BAND_ROWS)


def bottom_band(colour, tolerance=8):
    return lambda shot: shot.fraction(near(colour, tolerance), 0,
                                      shot.height - BOTTOM_BAND_ROWS, shot.width, shot.height)


def check_drawing(test, server, program, window, shots=3):
    """The program presents new frames, and what it shows changes over time."""
    program.wait_frames(3)
    series = grab_series(server, program, window, shots)
    for shot in series:
        test.assertEqual((shot.width, shot.height), (window.width, window.height))
    changes = [a.differs_from(b) for a, b in zip(series, series[1:])]
    test.assertGreater(max(changes), MIN_CHANGE,
                       "consecutive screenshots are the same: the picture does not move")
    return series


def check_spheres_seen(test, server, window, first_series, timeout=20):
    """Both tinted spheres show; one may hide the other for a moment, so look again if so."""
    seen = [False, False]

    def look(shots):
        for shot in shots:
            for index in (0, 1):
                if shot.count(sphere_pixel(index)) > MIN_SPHERE_PIXELS:
                    seen[index] = True
        return all(seen)

    if look(first_series):
        return
    wait_for(lambda: look([Image.grab(server, window)]), timeout, "both tinted spheres")


def check_scene(test, server, program, window, overlay):
    """A textured picture: ceiling, walls and floor of the test greys, the two tinted spheres,
    the coloured cubes, no pixel left undrawn, and the overlay cross only where it belongs."""
    series = check_drawing(test, server, program, window, shots=4)
    test.assertGreater(mean(map(top_band(CEILING), series)), MIN_CEILING_SHARE,
                       "the skybox ceiling is not at the top of the picture")
    test.assertGreater(mean(map(bottom_band(FLOOR), series)), MIN_FLOOR_SHARE,
                       "the marble floor is not at the bottom of the picture")
    for shot in series:
        test.assertLess(shot.fraction(is_dark), MAX_DARK_SHARE,
                        "black pixels: something in the picture was not drawn")
        test.assertLess(shot.fraction(near(WHITE, WHITE_TOLERANCE)), MAX_WHITE_SHARE,
                        "white surfaces: a picture is missing its texture")
    test.assertTrue(any(shot.count(is_saturated) > MIN_CUBE_PIXELS for shot in series),
                    "no coloured cubes in the picture")
    check_spheres_seen(test, server, window, series)
    ceiling_in_overlay = mean(shot.fraction(near(CEILING),
                                            *overlay_square(shot, OVERLAY_PLUS_Z))
                              for shot in series)
    if overlay:
        # The +Z face looks straight up from sphere 0: all ceiling, in the floor's place.
        test.assertGreater(ceiling_in_overlay, MIN_OVERLAY_SHARE,
                           "no overlay cross (+Z face) at (32, 112)")
        # The cross's middle row runs from x = 32 to 352, with the floor on either side. The
        # cross stands still while cubes and spheres pass by, so the best of the shots tells:
        # a cube crossing the patch in some of them must not pass for the overlay.
        bottom, top = OVERLAY_PLUS_Z[2], OVERLAY_PLUS_Z[3]
        for (left, right), where in ((LEFT_OF_CROSS, "left of x = 32"),
                                     (RIGHT_OF_CROSS, "right of x = 352")):
            beside = max(shot.fraction(near(FLOOR), left, shot.height - top, right,
                                       shot.height - bottom) for shot in series)
            test.assertGreater(beside, MIN_OVERLAY_SHARE, "the overlay reaches " + where)
    else:
        test.assertLess(ceiling_in_overlay, MAX_CEILING_WITHOUT_OVERLAY,
                        "an overlay in a build without one")
    return series


def check_textured(test, server, program, window):
    """After a switch: still drawing, and with the pictures, not white surfaces."""
    series = check_drawing(test, server, program, window)
    test.assertGreater(mean(map(top_band(CEILING), series)), MIN_CEILING_SHARE,
                       "the ceiling lost its picture")
    test.assertGreater(mean(map(bottom_band(FLOOR), series)), MIN_FLOOR_SHARE,
                       "the floor lost its picture")
    for shot in series:
        test.assertLess(shot.fraction(near(WHITE, WHITE_TOLERANCE)), MAX_WHITE_SHARE,
                        "white surfaces after a switch")
        test.assertLess(shot.fraction(is_dark), MAX_DARK_SHARE, "black pixels after a switch")
    return series


def check_white_without_pictures(test, series):
    """Without any picture: the skybox and the floor white in every shot."""
    for shot in series:
        test.assertGreater(top_band(WHITE, WHITE_TOLERANCE)(shot), MIN_CEILING_SHARE,
                           "the skybox is not white without its pictures")
        test.assertGreater(bottom_band(WHITE, WHITE_TOLERANCE)(shot), MIN_FLOOR_SHARE,
                           "the floor is not white without its picture")


def _switch(test, server, program, window, expect_mode):
    """F8, held until the new window is up in the expected display mode; every switch gives a
    640x480 client area."""
    new_window = switch_display_mode(server, program, window, expect_mode)
    test.assertEqual((new_window.width, new_window.height), FULL_SCREEN)
    return new_window


def check_full_screen_round_trips(test, server, program, window, rounds):
    """From a drawing window on the desktop: rounds of F8 into full screen (the display really
    at 640x480, the window covering it, textured) and F8 back to the desktop mode, then once
    more into full screen and Escape, which ends with 0 and gives the desktop its mode back."""
    test.assertEqual(display_mode(server), DESKTOP)
    for _ in range(rounds):
        window = _switch(test, server, program, window, FULL_SCREEN)
        # The full-screen window covers the whole 640x480 display.
        test.assertEqual((window.x, window.y), (0, 0))
        root = Image.grab(server, None)
        test.assertEqual((root.width, root.height), FULL_SCREEN, "the screen is not 640x480")
        check_textured(test, server, program, window)

        window = _switch(test, server, program, window, DESKTOP)
        check_textured(test, server, program, window)

    # Ending in full screen gives the desktop its mode back as well. Escape comes at once,
    # while the new window is still settling: a key pressed then counts too.
    window = _switch(test, server, program, window, FULL_SCREEN)
    with key_held(server, "Escape", window):
        test.assertEqual(program.wait_exit(), 0)
    test.assertEqual(display_mode(server), DESKTOP)
    test.assertEqual(program.watch.update().boxes, [])
