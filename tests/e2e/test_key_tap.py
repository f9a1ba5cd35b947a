"""Quick taps under Xvfb: a press of F8 or Escape and its release sent back to back, so that
both wait in the queue together when the program next looks at its keys, still count."""

import unittest

import support as e
from support.boxes import QUESTION, QUESTION_CAPTION
TAPS = 3
# A tap that counts brings its box within a frame or two and a switch; one that is lost brings
# nothing at all, so this only bounds how long a failure takes to show.
BOX_TIMEOUT = 30


def ask_by_tap(server, program, window, number):
    """A tap of F8 and the program's number-th full-screen question (Xvfb offers no 640x480)."""
    e.tap_key(server, "F8", window)
    return e.wait_for_box(server, QUESTION_CAPTION, program, number, BOX_TIMEOUT)


class KeyTapTest(unittest.TestCase):
    def test_taps_in_a_steady_run_switch_each_time_and_escape_ends(self):
        with e.Session() as session:
            server = session.server
            program, window = session.start_drawing()
            for number in range(1, TAPS + 1):
                box = ask_by_tap(server, program, window, number)
                e.answer_box(server, box, "Return", program)
                window = e.wait_for_demo_window(server, program, other_than=window,
                                                size=(640, 480))
                program.wait_frames(3)
            self.assertEqual(program.watch.update().boxes, [(QUESTION_CAPTION, QUESTION)] * TAPS)
            e.tap_key(server, "Escape", window)
            self.assertEqual(program.wait_exit(), 0)

    def test_taps_right_after_each_window_appears_switch_each_time(self):
        with e.Session() as session:
            server = session.server
            program = session.start()
            window = e.wait_for_demo_window(server, program)
            for number in range(1, TAPS + 1):
                # No wait for frames: the first frame is still being drawn, or not yet begun.
                box = ask_by_tap(server, program, window, number)
                e.answer_box(server, box, "Return", program)
                window = e.wait_for_demo_window(server, program, other_than=window,
                                                size=(640, 480))
            e.tap_key(server, "Escape", window)
            self.assertEqual(program.wait_exit(), 0)
            self.assertEqual(program.watch.update().boxes, [(QUESTION_CAPTION, QUESTION)] * TAPS)


if __name__ == "__main__":
    e.main(globals())
