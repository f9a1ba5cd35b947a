"""One program in a window under Xvfb: what it shows, and the ways a user ends it."""

import os
import time
import unittest

import e2e_support as e
import scene_checks


def has_overlay():
    return os.path.basename(e.options.program) == "envmap_faces"


class WindowTest(unittest.TestCase):
    def test_one_window_that_draws_the_scene_and_escape_ends_it(self):
        with e.Session() as session:
            server = session.server
            program, window = session.start_drawing()
            self.assertIn(e.TITLE, window.name)
            self.assertEqual((window.width, window.height), (800, 600))
            self.assertEqual([w.id for w in e.top_level_windows(server)], [window.id],
                             "the program shows more than its one window")
            scene_checks.check_scene(self, server, program, window, has_overlay())
            self.assertEqual(program.watch.update().boxes, [])
            with e.key_held(server, "Escape", window):
                self.assertEqual(program.wait_exit(), 0)

    def test_closing_the_window_ends_with_0(self):
        with e.Session() as session:
            program, window = session.start_drawing()
            e.request_close(session.server, window)
            self.assertEqual(program.wait_exit(), 0)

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
