"""F8 on Xvfb, which offers no 640x480 mode: the program asks whether to go on in a window."""

import unittest

import support as e
from support import boxes, scene_checks
from support.boxes import IDNO, IDYES, QUESTION, QUESTION_CAPTION


class QuestionTest(unittest.TestCase):
    def test_yes_goes_on_in_a_640x480_window_and_no_ends_the_program(self):
        with e.Session() as session:
            server = session.server
            program, window = session.start_drawing()

            box = boxes.ask_for_full_screen(server, program, window, 1)
            self.assertEqual(program.watch.update().boxes, [(QUESTION_CAPTION, QUESTION)])
            self.assertEqual(e.demo_windows(server), [], "the old window is still shown")
            e.answer_box(server, box, "Return", program)
            window = e.wait_for_demo_window(server, program, other_than=window)
            self.assertEqual((window.width, window.height), (640, 480))
            self.assertEqual((window.x, window.y), (0, 0))
            scene_checks.check_textured(self, server, program, window)

            # Going on in a window does not settle the matter: the next F8 asks again.
            box = boxes.ask_for_full_screen(server, program, window, 2)
            e.answer_box(server, box, "Escape", program)
            self.assertEqual(program.wait_exit(), 0)
            watch = program.watch.update()
            self.assertEqual(watch.boxes, [(QUESTION_CAPTION, QUESTION)] * 2)
            self.assertEqual(watch.answers, [IDYES, IDNO])


if __name__ == "__main__":
    e.main(globals())
