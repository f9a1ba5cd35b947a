"""A program of the sanitizer build, leak check on: a clean quit ends with 0 and no report.

Run by the sanitizer build's tests with the test command's ASAN_OPTIONS and LSAN_OPTIONS. The
frame preload is left out, as AddressSanitizer's run-time must be the first library loaded.
"""

import unittest

import support as e
from support import scene_checks


def start_drawing_unwatched(session):
    """Starts the program and waits until its window shows the scene moving."""
    program = session.start(watch=False)
    window = e.wait_for_demo_window(session.server, program)
    first = e.Image.grab(session.server, window)
    e.wait_for(lambda: program.check_running() or
               e.Image.grab(session.server, window).differs_from(first) >
               scene_checks.MIN_CHANGE,
               60, "the scene to move")
    return program, window


class SanitizerQuitTest(unittest.TestCase):
    def check_clean_end(self, program):
        code = program.wait_exit(timeout=60)
        output = program.output()
        self.assertNotIn("Sanitizer", output)
        self.assertEqual(code, 0, output)

    def test_escape_ends_with_0_and_no_leak(self):
        with e.Session() as session:
            program, window = start_drawing_unwatched(session)
            with e.key_held(session.server, "Escape", window):
                self.check_clean_end(program)

    def test_closing_the_window_ends_with_0_and_no_leak(self):
        with e.Session() as session:
            program, window = start_drawing_unwatched(session)
            e.request_close(session.server, window)
            self.check_clean_end(program)


if __name__ == "__main__":
    e.main(globals())
