"""The Windows build of one program under Wine, on Xvfb: what it shows, the ways a user ends it,
the German question, the loader's boxes, minimised and restored, and the same picture as the
Linux build.

All cases share one X server and one Wine prefix (support/wine.py, World): a fresh prefix takes
many seconds to boot. The cases it shares with the Linux build are in support/both_builds.py."""

import os
import subprocess
import unittest

import support as e
from support import both_builds, boxes, scene_checks
from support import wine as w

# Moments (tick counts, in milliseconds) at which both builds draw with their clocks frozen:
# the spheres at different places of their circle, the cubes at different turns.
FROZEN_MOMENTS = (1234567, 98765432, 2000000017)
# Frames drawn at a frozen moment before the picture is taken: each frame renews one sphere's
# cube map, so after these the mirrors in mirrors are deeper than a pixel and the picture
# stands still.
SETTLING_FRAMES = 60
# The two builds draw with the same rasteriser (Mesa's, through Wine's opengl32 on Windows),
# the same freeglut 3.4.0 solids and the same pictures, but compute the animation with
# different maths libraries (MinGW-w64's and msvcrt's against glibc), whose sines may differ
# in the last bit and so move an edge by a pixel. Measured: the pictures are equal, pixel for
# pixel. Allowed: a few edges' worth of pixels, and no shift of colour.
MAX_SHARE_DIFFERENT = 0.002  # of the pixels, by more than SAME_LEVELS in a channel
SAME_LEVELS = 8
MAX_MEAN_DIFFERENCE = 0.5  # levels of 255, over all channels of all pixels

_world = None
_world_skipped = None


def world():
    """The script's world, started by the first case that needs it."""
    global _world, _world_skipped
    if _world_skipped:
        raise e.SkipRun(_world_skipped)
    if _world is None:
        try:
            _world = w.World().__enter__()
        except e.SkipRun as skip:
            _world_skipped = str(skip)
            raise
    return _world


def tearDownModule():
    if _world is not None:
        _world.__exit__(None, None, None)


def other_windows(server, demo):
    """Viewable top-level windows besides the demo's that have a name: Wine's own helper
    windows are unnamed 1x1 squares."""
    return [x for x in e.top_level_windows(server) if x.id != demo.id and x.name]


def icon_32(server, window):
    """The 32x32 picture among a window's icons (_NET_WM_ICON), as ARGB numbers."""
    text = server.run(["xprop", "-notype", "-id", window.id, "-f", "_NET_WM_ICON", "32c",
                       "_NET_WM_ICON"]).stdout.decode()
    numbers = [int(n) for n in text.split("=", 1)[1].replace(",", " ").split()]
    at = 0
    while at + 2 <= len(numbers):
        width, height = numbers[at], numbers[at + 1]
        if (width, height) == (32, 32):
            return numbers[at + 2:at + 2 + width * height]
        at += 2 + width * height
    raise AssertionError("no 32x32 icon on window %s: %s" % (window.id, text[:200]))


WM_SYSCOMMAND, SC_MINIMIZE, SC_RESTORE = 0x0112, 0xF020, 0xF120


def post_to_demo(session, message, wparam):
    """Posts a message to the demo's window from another Windows program of the session, as
    the window's own menu or a window manager would ask (there is none on the test's server)."""
    poster = os.path.join(os.path.dirname(e.options().launcher), "post_message.exe")
    result = subprocess.run([w.WINE, w.windows_path(poster), e.TITLE, str(message), str(wparam)],
                            env=session.world.prefix.env(), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            timeout=60 * e.TIME_SCALE)
    if result.returncode != 0:
        raise AssertionError("post_message ended with %d: %s" %
                             (result.returncode, result.stdout.decode("utf-8", "replace")))


def windows_process(program):
    """The Unix process that runs the Windows program: start_watched, which was started, runs
    it as a process of its own in the same session."""
    name = os.path.basename(e.options().program).encode()

    def found():
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == program.pid:
                continue
            try:
                with open("/proc/%s/stat" % entry) as stat:
                    session = int(stat.read().rsplit(")", 1)[1].split()[3])
                with open("/proc/%s/cmdline" % entry, "rb") as cmdline:
                    command = cmdline.read()
            except OSError:
                continue
            if session == program.pid and name in command:
                return int(entry)
        return None

    return e.wait_for(found, 30, "the process of %s" % name.decode())


def compare(linux, windows):
    """Share of pixels differing by more than SAME_LEVELS, and the mean difference."""
    a, b = linux.pixels, windows.pixels
    total = different = 0
    for i in range(0, len(a), 3):
        worst = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
        total += abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2])
        if worst > SAME_LEVELS:
            different += 1
    pixels = len(a) // 3
    return different / pixels, total / (3 * pixels)


class WindowsTest(both_builds.WindowCases, both_builds.PictureCases, both_builds.MinimisedCases,
                  unittest.TestCase):
    def session(self, **kwargs):
        return world().session(**kwargs)

    # There is no window manager on the test's server to ask; the window's own menu would post
    # these. Wine takes the focus before it minimises, so that only WM_SIZE says minimised.
    def minimise(self, session, window):
        post_to_demo(session, WM_SYSCOMMAND, SC_MINIMIZE)

    def restore(self, session, window):
        post_to_demo(session, WM_SYSCOMMAND, SC_RESTORE)

    def drawing_process(self, program):
        return windows_process(program)

    def other_windows(self, server, window):
        return other_windows(server, window)

    def check_started(self, program):
        program.check_watched()

    def check_shown_texts(self, program, texts):
        self.assertEqual(program.shown_texts(), texts)

    def test_f8_asks_in_german_yes_goes_on_in_a_640x480_window_and_no_ends_with_0(self):
        with self.session() as session:
            server = session.server
            program, window = session.start_drawing()
            box = boxes.ask_for_full_screen(server, program, window, 1)
            # The text as Wine's message box got it, after the conversion from the program's
            # code page: the "ü" of "unterstützt" is one character, not two.
            self.assertEqual(program.shown_texts(), [boxes.QUESTION])
            self.assertEqual(box.name, boxes.QUESTION_CAPTION)
            self.assertEqual(program.watch.update().boxes,
                             [(boxes.QUESTION_CAPTION, boxes.QUESTION)])
            self.assertEqual(e.demo_windows(server), [], "the old window is still shown")
            e.answer_box(server, box, "Return", program)
            new_window = e.wait_for_demo_window(server, program, other_than=window)
            self.assertEqual((new_window.width, new_window.height), (640, 480))
            # The outer corner at the screen's corner, as for the first window: the client
            # area sits inside the frame Wine draws around it.
            self.assertEqual((new_window.x, new_window.y), (window.x, window.y))
            scene_checks.check_textured(self, server, program, new_window)

            box = boxes.ask_for_full_screen(server, program, new_window, 2)
            w.answer_no(server, box, program)
            self.assertEqual(program.wait_exit(), 0)
            self.assertEqual(program.shown_texts(), [boxes.QUESTION] * 2)
            self.assertEqual(program.watch.update().answers, [boxes.IDYES, boxes.IDNO])

    def test_a_window_that_cannot_be_made_gives_its_box_and_ends_with_0(self):
        with self.session() as session:
            server = session.server
            program = session.start(fail_window=True)
            box = e.wait_for_box(server, boxes.ERROR_CAPTION, program, 1)
            self.assertEqual(program.shown_texts(), [boxes.NO_WINDOW])
            self.assertEqual(e.demo_windows(server), [])
            e.answer_box(server, box, "Return", program)
            self.assertEqual(program.wait_exit(), 0)
            watch = program.watch.update()
            self.assertEqual(watch.boxes, [(boxes.ERROR_CAPTION, boxes.NO_WINDOW)])
            self.assertEqual(watch.answers, [boxes.IDOK])
            self.assertEqual(watch.frames, 0)

    def test_the_same_picture_and_icon_as_the_linux_build(self):
        for ticks in FROZEN_MOMENTS:
            with self.subTest(ticks=ticks), self.session() as session:
                server = session.server
                shots, icons = [], []
                for start in (session.start_linux, session.start):
                    program = start(frozen_ticks=ticks)
                    window = e.wait_for_demo_window(server, program)
                    program.wait_frames(SETTLING_FRAMES)
                    shots.append(e.Image.grab(server, window))
                    icons.append(icon_32(server, window))
                    with e.key_held(server, "Escape", window):
                        self.assertEqual(program.wait_exit(), 0)
                linux, windows = shots
                self.assertEqual((windows.width, windows.height), (linux.width, linux.height))
                share, mean_difference = compare(linux, windows)
                if share > MAX_SHARE_DIFFERENT or mean_difference > MAX_MEAN_DIFFERENCE:
                    for name, shot in zip(("linux", "windows"), shots):
                        shot.save_ppm(os.path.join(session.folder, "%s-%d.ppm" % (name, ticks)))
                self.assertLessEqual(share, MAX_SHARE_DIFFERENT,
                                     "pixels that differ by more than %d levels" % SAME_LEVELS)
                self.assertLessEqual(mean_difference, MAX_MEAN_DIFFERENCE)
                # Resource 101, made from the Linux build's icon table: the same 32x32 picture.
                self.assertEqual(icons[1], icons[0], "the icons of the two builds differ")


if __name__ == "__main__":
    e.main(globals())
