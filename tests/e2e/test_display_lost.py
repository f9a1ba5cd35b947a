"""The X server ends under the program (a crash, a logout, a killed session): the program ends
within a few seconds with a non-zero status and says why on standard error, in a window and in
full screen, instead of running on at 100 % of a core in a teardown over the dead connection;
also while it starts, wherever the server goes. A connection killed with the server alive
(xkill) ends it the same way, with the desktop's mode back after full screen."""

import unittest

import support as e

# Where in the start-up the server dies (support/server_death_preload.c): as SDL makes the
# window, Xlib meets the dead server; as Mesa's GLX asks for the MIT-SHM extension through
# xcb, xcb does, and Mesa read the missing reply (SIGSEGV, 2 of 40 start-ups killed from
# outside); as freeglut opens its display, it says it cannot and exits, and the exit handlers
# meet the dead server.
DEATHS_IN_START_UP = ["window", "glx", "glut"]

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

    def test_during_start_up(self):
        for point in DEATHS_IN_START_UP:
            with self.subTest(point), e.Session() as session:
                display = session.server.display
                program = session.start(env={
                    "LD_PRELOAD": e.options().server_death,
                    "E2E_KILL_AT": point,
                    "E2E_KILL_PID": str(session.server.process.pid)})
                code = program.wait_exit(SECONDS_TO_END)
                self.assertEqual(code, 1, program.output())
                self.assertIn(LOST % display, program.output().splitlines())
                self.assertEqual(program.watch.update().boxes, [])

    def test_a_killed_connection_in_full_screen_gives_the_desktop_its_mode_back(self):
        with e.Session("xorg") as session:
            server = session.server
            program, window = session.start_drawing()
            window = e.switch_display_mode(server, program, window, e.FULL_SCREEN)
            program.wait_frames(3)
            server.run(["xkill", "-id", window.id])
            self.assertEqual(program.wait_exit(SECONDS_TO_END), 1, program.output())
            self.assertIn(LOST % server.display, program.output().splitlines())
            self.assertEqual(e.display_mode(server), e.DESKTOP, "the display stayed in 640x480")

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
