"""Missing and broken pictures in data/: the loader's boxes, one per file, and a demo that goes
on with white surfaces where a picture is missing (the cases it shares with the Windows build are
in support/both_builds.py)."""

import unittest

import support as e
from support import both_builds, boxes, scene_checks


class PicturesTest(both_builds.PictureCases, unittest.TestCase):
    def session(self, **kwargs):
        return e.Session(**kwargs)

    def test_only_marble_missing_one_box_and_a_white_floor_at_each_start_up(self):
        with e.Session(leave_out=("marble.bmp",)) as session:
            server = session.server
            program = session.start()
            window, shown = boxes.answer_loader_boxes(self, server, program, 1)
            self.assertEqual(shown, [(boxes.LOADER_CAPTION, boxes.open_failure("marble.bmp"))])
            series = scene_checks.check_drawing(self, server, program, window, shots=3)
            self.assertGreater(scene_checks.mean(map(scene_checks.top_band(e.CEILING), series)),
                               scene_checks.MIN_CEILING_SHARE, "the skybox lost its pictures too")
            self.assertGreater(scene_checks.mean(map(scene_checks.bottom_band(e.WHITE), series)),
                               scene_checks.MIN_FLOOR_SHARE, "the floor is not white")

            # The new context after a switch loads the pictures anew, and says so again.
            question = boxes.ask_for_full_screen(server, program, window, 2)
            e.answer_box(server, question, "Return", program)
            box = e.wait_for_box(server, boxes.LOADER_CAPTION, program, 3)
            e.answer_box(server, box, "Return", program)
            window = e.wait_for_demo_window(server, program, other_than=window, size=(640, 480))
            self.assertEqual(program.watch.update().boxes[1:],
                             [(boxes.QUESTION_CAPTION, boxes.QUESTION),
                              (boxes.LOADER_CAPTION, boxes.open_failure("marble.bmp"))])
            series = scene_checks.check_drawing(self, server, program, window, shots=3)
            self.assertGreater(scene_checks.mean(map(scene_checks.bottom_band(e.WHITE), series)),
                               scene_checks.MIN_FLOOR_SHARE,
                               "the floor is not white after the switch")
            with e.key_held(server, "Escape", window):
                self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    e.main(globals())
