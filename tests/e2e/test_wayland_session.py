"""A Wayland desktop whose environment asks SDL for Wayland (SDL_VIDEODRIVER=wayland): the
program draws through X11 all the same, in Xwayland, and says nothing about it; only where no
X display can be had does it say why it cannot start.

The desktop is a weston of the test's own on its X11 backend, inside an Xvfb of the test's own,
with Xwayland (support/wayland.py).
Keys go in where a user's do, at weston's window; the program's window is read back from
Xwayland, and what weston shows of it from the Xvfb. (weston's headless backend has no seat:
no keyboard for Xwayland, and SDL 2.26's Wayland driver crashes as its video starts there.)
"""

import re
import unittest

import support as e
from support import scene_checks
from support.wayland import WESTON_HEIGHT, WESTON_WIDTH, Weston

DRIVER_LINE = "SDL_VIDEODRIVER=wayland"


def start_program(session, server, env=None, without=()):
    """The program under test on server, with variables taken out of its environment."""
    program = e.Program(server, e.options().program, session.folder, e.options().watcher, env=env)
    for name in without:
        program.env.pop(name, None)
    session.programs.append(program)
    session.stack.callback(program.stop)
    return program.start()


def check_weston_fills_the_screen(host):
    windows = e.windows_named(host, "Weston Compositor")
    if [(w.x, w.y, w.width, w.height) for w in windows] != [(0, 0, WESTON_WIDTH, WESTON_HEIGHT)]:
        raise AssertionError("weston's output does not fill the Xvfb's screen: %r" % windows)


def demo_window(server, other_than=None):
    """The program's one viewable window on Xwayland, where weston's frame window holds it, or
    None; other_than: the window it must have replaced."""
    found = server.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % e.TITLE],
                       check=False).stdout.split()
    ids = ["0x%x" % int(wid) for wid in found]
    if other_than is not None:
        ids = [wid for wid in ids if wid != other_than.id]
    if len(ids) != 1:
        return None
    info = server.run(["xwininfo", "-id", ids[0]], check=False).stdout.decode()
    values = dict(re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)$", info,
                             re.MULTILINE))
    if len(values) != 4:
        return None
    return e.Window(ids[0], e.TITLE, int(values["Width"]), int(values["Height"]),
                    int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]))


def settled_demo_window(server, program, other_than=None):
    """The program's window once it draws and weston has given it its size and place."""
    def settled():
        program.check_running()
        window = demo_window(server, other_than)
        if window is None:
            return None
        program.wait_frames(2)
        again = demo_window(server, other_than)
        return again if again is not None and repr(again) == repr(window) else None

    return e.wait_for(settled, 60, "the demo window on Xwayland")


def focused(server, window):
    result = server.run(["xdotool", "getwindowfocus"], check=False)
    return result.returncode == 0 and result.stdout.split() == [b"%d" % int(window.id, 16)]


def tap_in_weston(host, xwayland, window, key):
    """A tap of key into weston's window on the Xvfb, once weston has given the program's
    window the keyboard, as it does a new window; weston hands the key on to Xwayland."""
    e.wait_for(lambda: focused(xwayland, window), 30, "the window to take the keyboard")
    e.tap_key(host, key)


def shown_by_weston(host, window):
    """The window's rectangle in what weston shows: its output fills the Xvfb's screen."""
    screen = e.Image.grab(host, None)
    pixels = b"".join(
        screen.pixels[3 * (row * screen.width + window.x):
                      3 * (row * screen.width + window.x + window.width)]
        for row in range(window.y, window.y + window.height))
    return e.Image(window.width, window.height, pixels)


class WaylandSessionTest(unittest.TestCase):
    def test_the_scene_through_xwayland_then_f8_twice_and_escape(self):
        if not Weston.available():
            raise e.SkipRun("weston cannot run here: no weston, Xwayland or Xvfb")
        with e.Session() as session:
            host = session.server
            weston = Weston(session.folder, host)
            session.stack.callback(weston.stop)
            xwayland = weston.start().answers()
            check_weston_fills_the_screen(host)
            program = start_program(session, xwayland)

            window = settled_demo_window(xwayland, program)
            self.assertEqual((window.width, window.height), (800, 600))
            scene_checks.check_scene(self, xwayland, program, window,
                                     scene_checks.has_overlay(program))
            # And as weston shows it: the tints unchanged by the compositor.
            e.wait_for(lambda: all(shown_by_weston(host, window).count(e.sphere_pixel(i)) > 400
                                   for i in (0, 1)), 20, "both tints in what weston shows")
            self.assertNotIn(DRIVER_LINE, program.output(), "a word about the driver")

            for _ in range(2):
                tap_in_weston(host, xwayland, window, "F8")
                window = settled_demo_window(xwayland, program, other_than=window)
                scene_checks.check_textured(self, xwayland, program, window)
            self.assertEqual((window.width, window.height), (640, 480))

            tap_in_weston(host, xwayland, window, "Escape")
            self.assertEqual(program.wait_exit(), 0)
            self.assertEqual(program.watch.update().boxes, [])
            self.assertNotIn(DRIVER_LINE, program.output(), "a word about the driver")

    def test_without_an_x_display_it_says_why(self):
        # No display at all: a line says what the program needed, and the window class box
        # follows, as on any start without a display.
        with e.Session() as session:
            program = start_program(session, session.server, {"SDL_VIDEODRIVER": "wayland"},
                                    without=("DISPLAY",))
            self.assertEqual(program.wait_exit(), 0)
            self.assertIn(DRIVER_LINE + ": the demo needs an X display", program.output())
            self.assertEqual(program.watch.update().frames, 0)


if __name__ == "__main__":
    e.main(globals())
