"""What the demo's picture must show, judged on screenshots of the test pictures' flat greys."""

import time

import e2e_support as e

# The overlay cross, in X coordinates of an 800x600 or 640x480 client area: face k's square
# lies 32 + 80 * column pixels from the left and 32 + 80 * row from the bottom.
OVERLAY_PLUS_Z = (32, 112, 112, 192)  # left, right, bottom, top; counted from the bottom


def overlay_square(image, square):
    left, right, bottom, top = square
    return left, image.height - top, right, image.height - bottom


def is_saturated(r, g, b):
    return max(r, g, b) - min(r, g, b) > 80


def grab_series(server, program, window, count, pause=0.4):
    """Screenshots a moment apart, with at least one new frame between two of them."""
    shots = []
    for i in range(count):
        if i:
            time.sleep(pause * e.TIME_SCALE)
            program.wait_frames(1)
        shots.append(e.Image.grab(server, window))
    return shots


def mean(values):
    values = list(values)
    return sum(values) / len(values)


def top_band(colour):
    return lambda shot: shot.fraction(e.near(colour), 0, 0, shot.width, 48)


def bottom_band(colour):
    # The bottom 30 rows: below the overlay cross, which begins 32 pixels above the edge.
    return lambda shot: shot.fraction(e.near(colour), 0, shot.height - 30, shot.width,
                                      shot.height)


def check_drawing(test, server, program, window, shots=3):
    """The program presents new frames, and what it shows changes over time."""
    program.wait_frames(3)
    series = grab_series(server, program, window, shots)
    for shot in series:
        test.assertEqual((shot.width, shot.height), (window.width, window.height))
    changes = [a.differs_from(b) for a, b in zip(series, series[1:])]
    test.assertGreater(max(changes), 0.01,
                       "consecutive screenshots are the same: the picture does not move")
    return series


def check_spheres_seen(test, server, window, first_series, timeout=20):
    """Both tinted spheres show; one may hide the other for a moment, so look again if so."""
    seen = [False, False]

    def look(shots):
        for shot in shots:
            for index in (0, 1):
                if shot.count(e.sphere_pixel(index)) > 400:
                    seen[index] = True
        return all(seen)

    if look(first_series):
        return
    e.wait_for(lambda: look([e.Image.grab(server, window)]), timeout, "both tinted spheres")


def check_scene(test, server, program, window, overlay):
    """A textured picture: ceiling, walls and floor of the test greys, the two tinted spheres,
    the coloured cubes, no pixel left undrawn, and the overlay cross only where it belongs."""
    series = check_drawing(test, server, program, window, shots=4)
    test.assertGreater(mean(map(top_band(e.CEILING), series)), 0.7,
                       "the skybox ceiling is not at the top of the picture")
    test.assertGreater(mean(map(bottom_band(e.FLOOR), series)), 0.6,
                       "the marble floor is not at the bottom of the picture")
    for shot in series:
        test.assertLess(shot.fraction(e.is_dark), 0.001,
                        "black pixels: something in the picture was not drawn")
        test.assertLess(shot.fraction(e.near(e.WHITE, 2)), 0.02,
                        "white surfaces: a picture is missing its texture")
    test.assertTrue(any(shot.count(is_saturated) > 300 for shot in series),
                    "no coloured cubes in the picture")
    check_spheres_seen(test, server, window, series)
    ceiling_in_overlay = mean(shot.fraction(e.near(e.CEILING),
                                            *overlay_square(shot, OVERLAY_PLUS_Z))
                              for shot in series)
    if overlay:
        # The +Z face looks straight up from sphere 0: all ceiling, in the floor's place.
        test.assertGreater(ceiling_in_overlay, 0.6, "no overlay cross (+Z face) at (32, 112)")
        # The cross's middle row runs from x = 32 to 352, with the floor on either side. The
        # cross stands still while cubes and spheres pass by, so the best of the shots tells:
        # a cube crossing the patch in some of them must not pass for the overlay.
        left_of_cross = max(shot.fraction(e.near(e.FLOOR), 0, shot.height - 192, 28,
                                           shot.height - 112) for shot in series)
        test.assertGreater(left_of_cross, 0.6, "the overlay reaches left of x = 32")
        right_of_cross = max(shot.fraction(e.near(e.FLOOR), 356, shot.height - 192, 384,
                                            shot.height - 112) for shot in series)
        test.assertGreater(right_of_cross, 0.6, "the overlay reaches right of x = 352")
    else:
        test.assertLess(ceiling_in_overlay, 0.1, "an overlay in a build without one")
    return series


def check_textured(test, server, program, window):
    """After a switch: still drawing, and with the pictures, not white surfaces."""
    series = check_drawing(test, server, program, window)
    test.assertGreater(mean(map(top_band(e.CEILING), series)), 0.7,
                       "the ceiling lost its picture")
    test.assertGreater(mean(map(bottom_band(e.FLOOR), series)), 0.6,
                       "the floor lost its picture")
    for shot in series:
        test.assertLess(shot.fraction(e.near(e.WHITE, 2)), 0.02,
                        "white surfaces after a switch")
        test.assertLess(shot.fraction(e.is_dark), 0.001, "black pixels after a switch")
    return series


# Xorg with the dummy video driver: its desktop mode, and the mode of every switch.
DESKTOP = (1280, 1024)
FULL_SCREEN = (640, 480)


def _switch(test, server, program, window, expect_mode):
    """F8, held until the new window is up in the expected display mode; every switch gives a
    640x480 client area."""
    new_window = e.switch_display_mode(server, program, window, expect_mode)
    test.assertEqual((new_window.width, new_window.height), FULL_SCREEN)
    return new_window


def check_full_screen_round_trips(test, server, program, window, rounds):
    """From a drawing window on the desktop: rounds of F8 into full screen (the display really
    at 640x480, the window covering it, textured) and F8 back to the desktop mode, then once
    more into full screen and Escape, which ends with 0 and gives the desktop its mode back."""
    test.assertEqual(e.display_mode(server), DESKTOP)
    for _ in range(rounds):
        window = _switch(test, server, program, window, FULL_SCREEN)
        # The full-screen window covers the whole 640x480 display.
        test.assertEqual((window.x, window.y), (0, 0))
        root = e.Image.grab(server, None)
        test.assertEqual((root.width, root.height), FULL_SCREEN, "the screen is not 640x480")
        check_textured(test, server, program, window)

        window = _switch(test, server, program, window, DESKTOP)
        check_textured(test, server, program, window)

    # Ending in full screen gives the desktop its mode back as well. Escape comes at once,
    # while the new window is still settling: a key pressed then counts too.
    window = _switch(test, server, program, window, FULL_SCREEN)
    with e.key_held(server, "Escape", window):
        test.assertEqual(program.wait_exit(), 0)
    test.assertEqual(e.display_mode(server), DESKTOP)
    test.assertEqual(program.watch.update().boxes, [])

