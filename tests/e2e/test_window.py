"""One program in a window under Xvfb: what it shows, and the ways a user ends it (the cases it
shares with the Windows build are in support/both_builds.py)."""

import time
import unittest

import support as e
from support import both_builds


class WindowTest(both_builds.WindowCases, unittest.TestCase):
    def session(self, **kwargs):
        return e.Session(**kwargs)

    def test_escape_while_minimised_waits_for_the_window_to_come_back(self):
        with e.Session() as session:
            server = session.server
            program, window = session.start_drawing()
            e.minimise(server, window)
            # Escape goes down and stays down. The minimised program draws nothing and does
            # not look at the key; only waiting can show that nothing happens, so the test
            # gives it the time of many frames.
            frames = program.wait_frames_stop()
            wid = str(int(window.id, 16))
            server.run(["xdotool", "keydown", "--window", wid, "Escape"])
            try:
                time.sleep(2 * e.TIME_SCALE)
                program.check_running()
                self.assertEqual(program.frames(), frames, "frames drawn while minimised")
                # Back on the screen, the key that is still recorded as down ends the program
                # without another press: so the program did hear it while minimised.
                e.restore(server, window)
                self.assertEqual(program.wait_exit(), 0)
            finally:
                server.run(["xdotool", "keyup", "--window", wid, "Escape"], check=False)
            self.assertEqual(program.frames(), frames, "frames drawn after Escape")


if __name__ == "__main__":
    e.main(globals())
