"""The X server ends under the program (a crash, a logout, a killed session): the program ends
within a few seconds with a non-zero status and says why on standard error, in a window and in
full screen, instead of running on at 100 % of a core in a teardown over the dead connection."""

import unittest

import support as e

LOST = "Kavrion: Die Verbindung zum X-Server %s ist abgebrochen."
# A few seconds for the next X request to fail and the process to go; a teardown over the dead
# connection never ends.
SECONDS_TO_END = 10


class DisplayLostTest(unittest.TestCase):
    def check_ends_when_the_server_goes(self, session, program):
        display = session.server.display
        session.server.stop()
        code = program.wait_exit(SECONDS_TO_END)
        self.assertNotEqual(code, 0, program.output())
        lines = program.output().splitlines()
        self.assertIn(LOST % display, lines)
        self.assertEqual(program.watch.update().boxes, [])

    def test_in_full_screen(self):
        with e.Session("xorg") as session:
            program, window = session.start_drawing()
            e.switch_display_mode(session.server, program, window, e.FULL_SCREEN)
            program.wait_frames(3)
            self.check_ends_when_the_server_goes(session, program)

    def test_in_a_window(self):
        with e.Session() as session:
            program, _ = session.start_drawing()
            self.check_ends_when_the_server_goes(session, program)


if __name__ == "__main__":
    e.main(globals())
