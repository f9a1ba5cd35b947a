"""F8 on Xvfb, which offers no 640x480 mode: the program asks whether to go on in a window."""

import unittest

import e2e_support as e
import scene_checks

CAPTION = "Kavrion: OpenGL"
QUESTION = "Vollbild Modus wird nicht unterstützt. Weiter im Fenster ?"
IDYES, IDNO = 6, 7


def ask_for_full_screen(server, program, window, number, timeout=60):
    """F8, held until the program's number-th question is on the screen."""
    with e.key_held(server, "F8", window):
        return e.wait_for_box(server, CAPTION, program, number, timeout)


class QuestionTest(unittest.TestCase):
    def test_yes_goes_on_in_a_640x480_window_and_no_ends_the_program(self):
        with e.Session() as session:
            server = session.server
            program, window = session.start_drawing()

            box = ask_for_full_screen(server, program, window, 1)
            self.assertEqual(program.watch.update().boxes, [(CAPTION, QUESTION)])
            self.assertEqual(e.demo_windows(server), [], "the old window is still shown")
            e.answer_box(server, box, "Return", program)
            window = e.wait_for_demo_window(server, program, other_than=window)
            self.assertEqual((window.width, window.height), (640, 480))
            self.assertEqual((window.x, window.y), (0, 0))
            scene_checks.check_textured(self, server, program, window)

            # Going on in a window does not settle the matter: the next F8 asks again.
            box = ask_for_full_screen(server, program, window, 2)
            e.answer_box(server, box, "Escape", program)
            self.assertEqual(program.wait_exit(), 0)
            watch = program.watch.update()
            self.assertEqual(watch.boxes, [(CAPTION, QUESTION)] * 2)
            self.assertEqual(watch.answers, [IDYES, IDNO])


if __name__ == "__main__":
    e.main(globals())
