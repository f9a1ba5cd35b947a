"""The Windows build of one program under Wine, on Xvfb: what it shows, the ways a user ends it,
the German question, the loader's boxes, minimised and restored, and the same picture as the
Linux build.

All cases share one X server and one Wine prefix (support/wine.py, World): a fresh prefix takes
many seconds to boot. The cases it shares with the Linux build are in support/both_builds.py."""

import os
import subprocess
import unittest

import support as e
from support import both_builds, boxes, frozen_picture, scene_checks
from support import wine as w

_world = e.SharedWorld(w.World)


def world():
    return _world.get()


def tearDownModule():
    _world.close()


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
        for ticks in frozen_picture.FROZEN_MOMENTS:
            with self.subTest(ticks=ticks), self.session() as session:
                server = session.server
                shots, icons = [], []
                for start in (session.start_linux, session.start):
                    shot, icon = frozen_picture.frozen_shot(
                        self, server, start(frozen_ticks=ticks),
                        lambda window: icon_32(server, window))
                    shots.append(shot)
                    icons.append(icon)
                frozen_picture.check_same_picture(self, session.folder, ticks,
                                                  list(zip(("linux", "windows"), shots)))
                # Resource 101, made from the Linux build's icon table: the same 32x32 picture.
                self.assertEqual(icons[1], icons[0], "the icons of the two builds differ")


if __name__ == "__main__":
    e.main(globals())
