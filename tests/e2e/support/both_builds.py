"""The cases that the Linux build and the Windows build under Wine must pass alike, written once.

A test class takes them in before unittest.TestCase and says where its sessions come from and
what differs between the two worlds:

    class WindowTest(both_builds.WindowCases, unittest.TestCase):
        def session(self, **kwargs):          # a Session (Linux) or a WineSession (Wine)
            return e.Session(**kwargs)

The Linux scripts (test_window.py, test_pictures.py, test_minimised.py, test_fullscreen.py)
give every case a fresh X server; the Windows scripts run theirs in one world each (one X server
and prefix): test_windows.py on Xvfb, test_windows_fullscreen.py on Xorg."""

import os
import sys

from . import boxes, scene_checks
from .pictures import CEILING, FLOOR, LOAD_ORDER, truncated, with_info_header_size
from .processes import MEASURED_SECONDS, MOST_CPU_SHARE, cpu_share
from .windows_and_keys import TITLE, key_held, request_close, top_level_windows
from .x_servers import DESKTOP, display_mode

# Broken pictures in the place of skybox2.bmp, a wall: the ceiling and the floor keep their
# pictures whatever it is. What, how it is broken, and the loader's text in its box.
CORRUPT_PICTURES = [
    ("an info header of 108 bytes", with_info_header_size(108), "Unknown DIB file format."),
    ("pixel rows cut off", truncated, "Image file conversion error."),
    ("an empty file", lambda data: b"", boxes.open_failure("skybox2.bmp")),
    ("not a picture at all", lambda data: b"GIF89a" + bytes(200), "Unknown DIB file format."),
]


class WindowCases:
    """One window that draws the scene, and the two ways a user ends it."""

    def session(self, **kwargs):
        raise NotImplementedError

    def other_windows(self, server, window):
        """The top-level windows besides the demo's that count as the program's."""
        return [x for x in top_level_windows(server) if x.id != window.id]

    def check_started(self, program):
        """What else a started program must show (under Wine: that the hook watches it)."""

    def test_one_window_that_draws_the_scene_and_escape_ends_it(self):
        with self.session() as session:
            server = session.server
            program, window = session.start_drawing()
            self.check_started(program)
            self.assertIn(TITLE, window.name)
            self.assertEqual((window.width, window.height), (800, 600))
            self.assertIn(window.id, [x.id for x in top_level_windows(server)])
            self.assertEqual(self.other_windows(server, window), [],
                             "the program shows more than its one window")
            scene_checks.check_scene(self, server, program, window,
                                     scene_checks.has_overlay(program))
            self.assertEqual(program.watch.update().boxes, [])
            with key_held(server, "Escape", window):
                self.assertEqual(program.wait_exit(), 0)

    def test_closing_the_window_ends_with_0(self):
        with self.session() as session:
            program, window = session.start_drawing()
            request_close(session.server, window)
            self.assertEqual(program.wait_exit(), 0)
            self.assertEqual(program.watch.update().boxes, [])


class PictureCases:
    """Missing and broken pictures: the loader's boxes, and a demo that goes on."""

    def session(self, **kwargs):
        raise NotImplementedError

    def check_shown_texts(self, program, texts):
        """The boxes' texts as the system's message box got them, where that can be read (under
        Wine, after the conversion from the program's code page)."""

    def test_without_data_folder_seven_boxes_in_load_order_then_white_surfaces(self):
        with self.session(data=None) as session:
            server = session.server
            program = session.start()
            window, shown = boxes.answer_loader_boxes(self, server, program, 7)
            expected = [boxes.open_failure(name) for name in LOAD_ORDER]
            self.assertEqual(shown, [(boxes.LOADER_CAPTION, text) for text in expected])
            self.check_shown_texts(program, expected)
            series = scene_checks.check_drawing(self, server, program, window, shots=3)
            scene_checks.check_white_without_pictures(self, series)
            # The spheres mirror the white surroundings in their own tints.
            scene_checks.check_spheres_seen(self, server, window, series)
            with key_held(server, "Escape", window):
                self.assertEqual(program.wait_exit(), 0)

    def test_a_corrupt_picture_gives_its_box_and_the_demo_goes_on(self):
        for what, corrupt, text in CORRUPT_PICTURES:
            with self.subTest(what), self.session() as session:
                path = os.path.join(session.folder, "data", "skybox2.bmp")
                with open(path, "rb") as original:
                    data = original.read()
                with open(path, "wb") as broken:
                    broken.write(corrupt(data))
                server = session.server
                program = session.start()
                window, shown = boxes.answer_loader_boxes(self, server, program, 1)
                self.assertEqual(shown, [(boxes.LOADER_CAPTION, text)])
                series = scene_checks.check_drawing(self, server, program, window, shots=3)
                self.assertGreater(
                    scene_checks.mean(map(scene_checks.top_band(CEILING), series)),
                    scene_checks.MIN_CEILING_SHARE)
                self.assertGreater(
                    scene_checks.mean(map(scene_checks.bottom_band(FLOOR), series)),
                    scene_checks.MIN_FLOOR_SHARE)
                with key_held(server, "Escape", window):
                    self.assertEqual(program.wait_exit(), 0)


class MinimisedCases:
    """Minimised, the program sleeps until a message comes instead of polling an empty queue,
    and draws again once restored."""

    def session(self, **kwargs):
        raise NotImplementedError

    def minimise(self, session, window):
        raise NotImplementedError

    def restore(self, session, window):
        raise NotImplementedError

    def drawing_process(self, program):
        """The process whose CPU time is the program's (None: the one started)."""
        return None

    def test_minimised_it_sleeps_and_restored_it_draws_again(self):
        with self.session() as session:
            program, window = session.start_drawing()
            pid = self.drawing_process(program)
            drawing = cpu_share(program, MEASURED_SECONDS, pid)
            self.minimise(session, window)
            frames = program.wait_frames_stop()
            minimised = cpu_share(program, MEASURED_SECONDS, pid)
            sys.stderr.write("CPU share of one core: drawing %.3f, minimised %.3f\n" %
                             (drawing, minimised))
            self.assertLess(minimised, MOST_CPU_SHARE, "minimised, the program keeps busy")
            self.assertEqual(program.frames(), frames, "frames drawn while minimised")
            self.restore(session, window)
            program.wait_frames(3)
            request_close(session.server, window)
            self.assertEqual(program.wait_exit(), 0)


class FullScreenCases:
    """F8 on an X server that offers 640x480 (Xorg with the dummy video driver): the display
    really changes mode, a full-screen window covers it, and the next F8 brings the desktop mode
    back."""

    # Round trips into full screen and back before the last switch, which Escape ends.
    ROUND_TRIPS = 3

    def session(self, **kwargs):
        """A session on Xorg with the dummy driver."""
        raise NotImplementedError

    def test_f8_switches_the_display_mode_and_back(self):
        with self.session() as session:
            server = session.server
            self.assertEqual(display_mode(server), DESKTOP)
            program, window = session.start_drawing()
            self.assertEqual((window.width, window.height), (800, 600))
            scene_checks.check_drawing(self, server, program, window)
            scene_checks.check_full_screen_round_trips(self, server, program, window,
                                                       self.ROUND_TRIPS)
