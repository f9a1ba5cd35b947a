"""Closing the terminal the program was started from sends it SIGHUP: it ends as a close does,
through its teardown, so that a full-screen display gets its desktop mode back."""

import os
import signal
import unittest

import support as e
from support import DESKTOP, FULL_SCREEN


def go_full_screen(server, program, window):
    """F8, held until the full-screen window is up in the 640x480 display mode."""
    return e.switch_display_mode(server, program, window, FULL_SCREEN)


class HangUpTest(unittest.TestCase):
    def test_a_hang_up_in_full_screen_gives_the_desktop_its_mode_back(self):
        with e.Session("xorg") as session:
            server = session.server
            program, window = session.start_drawing()
            go_full_screen(server, program, window)
            program.wait_frames(3)
            os.kill(program.pid, signal.SIGHUP)
            code = program.wait_exit()
            self.assertEqual(e.display_mode(server), DESKTOP, "the display stayed in 640x480")
            self.assertEqual(code, 0)
            self.assertEqual(program.watch.update().boxes, [])

    def test_a_hang_up_in_a_window_ends_with_0(self):
        with e.Session() as session:
            program, _ = session.start_drawing()
            os.kill(program.pid, signal.SIGHUP)
            self.assertEqual(program.wait_exit(), 0)
            self.assertEqual(program.watch.update().boxes, [])

    def test_started_under_nohup_a_hang_up_is_ignored(self):
        with e.Session() as session:
            program = session.start(wrapper=["nohup"])
            window = e.wait_for_demo_window(session.server, program)
            program.wait_frames(3)
            os.kill(program.pid, signal.SIGHUP)
            # A close is taken before the next frame; ten more show that none came.
            program.wait_frames(10)
            e.request_close(session.server, window)
            self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    e.main(globals())
