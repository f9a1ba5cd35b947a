"""Minimised under Xvfb: the program sleeps until a message comes instead of polling an empty
queue, and still hears what it must: the restore (the case shared with the Windows build is in
support/both_builds.py), F8, a close request, a termination signal."""

import os
import signal
import unittest

import support as e
from support import both_builds
from support.boxes import QUESTION, QUESTION_CAPTION


def minimised_still(session):
    """A drawing program, minimised, once its frames have stopped."""
    program, window = session.start_drawing()
    e.minimise(session.server, window)
    program.wait_frames_stop()
    return program, window


class MinimisedTest(both_builds.MinimisedCases, unittest.TestCase):
    def session(self, **kwargs):
        return e.Session(**kwargs)

    def minimise(self, session, window):
        e.minimise(session.server, window)

    def restore(self, session, window):
        e.restore(session.server, window)

    def test_f8_tapped_while_minimised_still_switches(self):
        with e.Session() as session:
            server = session.server
            program, window = minimised_still(session)
            # An unmapped window cannot take the focus; the keys go to it directly.
            wid = str(int(window.id, 16))
            server.run(["xdotool", "keydown", "--window", wid, "--delay", "0", "F8",
                        "keyup", "--window", wid, "--delay", "0", "F8"])
            box = e.wait_for_box(server, QUESTION_CAPTION, program, 1, 30)
            self.assertEqual(program.watch.update().boxes, [(QUESTION_CAPTION, QUESTION)])
            e.answer_box(server, box, "Return", program)
            window = e.wait_for_demo_window(server, program, other_than=window, size=(640, 480))
            program.wait_frames(3)
            e.request_close(server, window)
            self.assertEqual(program.wait_exit(), 0)

    def test_close_request_or_ending_signal_while_minimised_ends_with_0(self):
        for ending in ("close request", "SIGTERM", "SIGINT", "SIGHUP"):
            with self.subTest(ending), e.Session() as session:
                program, window = minimised_still(session)
                if ending == "close request":
                    e.request_close(session.server, window)
                else:
                    os.kill(program.pid, getattr(signal, ending))
                self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    e.main(globals())
