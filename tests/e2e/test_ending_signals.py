"""The signals that end the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT) end it as a close does,
through its teardown with exit status 0, so that a full-screen display gets its desktop mode
back; also while its start-up boxes are up: the box that is up closes and no further one is
shown. (The hang-up has checks of its own, test_hang_up.py.) Every other signal that ends a
process ends it as before, of that signal, but with the desktop's mode back first; a closed
pipe ends nothing."""

import os
import signal
import unittest

import support as e
from support import boxes

# Closing a box and a teardown take moments; a program that waits for an answer never ends.
SECONDS_TO_END = 10

# Signals whose default ends the process at once, a fault and an abort among them, and others
# a user or a program may send; the process still dies of each.
ENDING_AT_ONCE = [signal.SIGSEGV, signal.SIGABRT, signal.SIGBUS, signal.SIGUSR1, signal.SIGALRM,
                  signal.SIGRTMIN]


class EndingSignalsTest(unittest.TestCase):
    def test_each_ends_full_screen_with_the_desktop_mode_back(self):
        for number in (signal.SIGQUIT, signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal.Signals(number).name), e.Session("xorg") as session:
                program, window = session.start_drawing()
                e.switch_display_mode(session.server, program, window, e.FULL_SCREEN)
                program.wait_frames(3)
                os.kill(program.pid, number)
                self.assertEqual(program.wait_exit(SECONDS_TO_END), 0)
                self.assertEqual(e.display_mode(session.server), e.DESKTOP)

    def test_the_others_that_end_it_at_once_give_the_desktop_its_mode_back(self):
        for number in ENDING_AT_ONCE:
            with self.subTest(signal.Signals(number).name), e.Session("xorg") as session:
                program, window = session.start_drawing()
                e.switch_display_mode(session.server, program, window, e.FULL_SCREEN)
                program.wait_frames(3)
                os.kill(program.pid, number)
                self.assertEqual(program.wait_exit(SECONDS_TO_END), -number)
                self.assertEqual(e.display_mode(session.server), e.DESKTOP)

    def test_a_closed_pipe_ends_nothing(self):
        with e.Session("xorg") as session:
            program, window = session.start_drawing()
            window = e.switch_display_mode(session.server, program, window, e.FULL_SCREEN)
            program.wait_frames(3)
            os.kill(program.pid, signal.SIGPIPE)
            program.wait_frames(10)
            e.request_close(session.server, window)
            self.assertEqual(program.wait_exit(SECONDS_TO_END), 0)
            self.assertEqual(e.display_mode(session.server), e.DESKTOP)

    def test_messages_to_a_pipe_whose_reader_is_gone_end_nothing(self):
        with e.Session() as session:
            # Mesa tells how it loads its driver on standard error, as the window is made.
            program, window = session.start_drawing(env={"LIBGL_DEBUG": "verbose"},
                                                    closed_output=True)
            e.request_close(session.server, window)
            self.assertEqual(program.wait_exit(SECONDS_TO_END), 0)

    def test_a_termination_closes_the_start_up_box_that_is_up_and_shows_no_more(self):
        with e.Session(data=None) as session:
            program = session.start()
            e.wait_for_box(session.server, boxes.LOADER_CAPTION, program, 1)
            os.kill(program.pid, signal.SIGTERM)
            self.assertEqual(program.wait_exit(SECONDS_TO_END), 0)
            self.assertEqual([caption for caption, _ in program.watch.update().boxes], [boxes.LOADER_CAPTION])

    def test_in_full_screen_the_same_with_the_desktop_mode_back(self):
        with e.Session("xorg", data=None) as session:
            server = session.server
            program = session.start()
            start_up = len(e.LOAD_ORDER)
            for number in range(1, start_up + 1):
                box = e.wait_for_box(server, boxes.LOADER_CAPTION, program, number)
                e.answer_box(server, box, "Return", program)
            window = e.wait_for_demo_window(server, program)
            program.wait_frames(3)
            with e.key_held(server, "F8", window):
                e.wait_for_box(server, boxes.LOADER_CAPTION, program, start_up + 1)
            self.assertEqual(e.display_mode(server), e.FULL_SCREEN)
            os.kill(program.pid, signal.SIGTERM)
            self.assertEqual(program.wait_exit(SECONDS_TO_END), 0)
            self.assertEqual(e.display_mode(server), e.DESKTOP)
            self.assertEqual(len(program.watch.update().boxes), start_up + 1)


if __name__ == "__main__":
    e.main(globals())
