"""Missing and broken pictures in data/: the loader's boxes, one per file, and a demo that goes
on with white surfaces where a picture is missing."""

import os
import struct
import unittest

import e2e_support as e
import scene_checks
import test_question

CAPTION = "Error"


def open_failure(name):
    return "Failed to open DIB file ./data/%s.\n" % name


def answer_boxes(test, server, program, count):
    """Answers count loader boxes, one after the other, with OK; gives their texts."""
    for number in range(1, count + 1):
        box = e.wait_for_box(server, CAPTION, program, number)
        e.answer_box(server, box, "Return", program)
    window = e.wait_for_demo_window(server, program)
    # Once the demo draws, start-up is over: no box may follow.
    program.wait_frames(5)
    test.assertEqual(e.windows_named(server, CAPTION, exact=True), [])
    return window, program.watch.update().boxes


class PicturesTest(unittest.TestCase):
    def test_without_data_folder_seven_boxes_in_load_order_then_white_surfaces(self):
        with e.Session(data=None) as session:
            server = session.server
            program = session.start()
            window, boxes = answer_boxes(self, server, program, 7)
            self.assertEqual(boxes, [(CAPTION, open_failure(name)) for name in e.LOAD_ORDER])
            series = scene_checks.check_drawing(self, server, program, window, shots=3)
            for shot in series:
                self.assertGreater(shot.fraction(e.near(e.WHITE, 2), 0, 0, shot.width, 48),
                                   0.7, "the skybox is not white without its pictures")
                self.assertGreater(shot.fraction(e.near(e.WHITE, 2), 0, shot.height - 30,
                                                 shot.width, shot.height),
                                   0.6, "the floor is not white without its picture")
            # The spheres mirror the white surroundings in their own tints.
            scene_checks.check_spheres_seen(self, server, window, series)
            with e.key_held(server, "Escape", window):
                self.assertEqual(program.wait_exit(), 0)

    def test_only_marble_missing_one_box_and_a_white_floor_at_each_start_up(self):
        with e.Session(leave_out=("marble.bmp",)) as session:
            server = session.server
            program = session.start()
            window, boxes = answer_boxes(self, server, program, 1)
            self.assertEqual(boxes, [(CAPTION, open_failure("marble.bmp"))])
            series = scene_checks.check_drawing(self, server, program, window, shots=3)
            self.assertGreater(scene_checks.mean(map(scene_checks.top_band(e.CEILING), series)),
                               0.7, "the skybox lost its pictures too")
            self.assertGreater(scene_checks.mean(map(scene_checks.bottom_band(e.WHITE), series)),
                               0.6, "the floor is not white")

            # The new context after a switch loads the pictures anew, and says so again.
            question = test_question.ask_for_full_screen(server, program, window, 2)
            e.answer_box(server, question, "Return", program)
            box = e.wait_for_box(server, CAPTION, program, 3)
            e.answer_box(server, box, "Return", program)
            window = e.wait_for_demo_window(server, program, other_than=window, size=(640, 480))
            self.assertEqual(program.watch.update().boxes[1:],
                             [(test_question.CAPTION, test_question.QUESTION),
                              (CAPTION, open_failure("marble.bmp"))])
            series = scene_checks.check_drawing(self, server, program, window, shots=3)
            self.assertGreater(scene_checks.mean(map(scene_checks.bottom_band(e.WHITE), series)),
                               0.6, "the floor is not white after the switch")
            with e.key_held(server, "Escape", window):
                self.assertEqual(program.wait_exit(), 0)

    def test_a_corrupt_picture_gives_its_box_and_the_demo_goes_on(self):
        # skybox2.bmp is a wall: the ceiling and the floor keep their pictures whatever it is.
        cases = [
            ("an info header of 108 bytes", with_info_header_size(108),
             "Unknown DIB file format."),
            ("pixel rows cut off", truncated, "Image file conversion error."),
            ("an empty file", lambda data: b"", open_failure("skybox2.bmp")),
            ("not a picture at all", lambda data: b"GIF89a" + bytes(200),
             "Unknown DIB file format."),
        ]
        for what, corrupt, text in cases:
            with self.subTest(what), e.Session() as session:
                path = os.path.join(session.folder, "data", "skybox2.bmp")
                with open(path, "rb") as original:
                    data = original.read()
                with open(path, "wb") as broken:
                    broken.write(corrupt(data))
                server = session.server
                program = session.start()
                window, boxes = answer_boxes(self, server, program, 1)
                self.assertEqual(boxes, [(CAPTION, text)])
                series = scene_checks.check_drawing(self, server, program, window, shots=3)
                self.assertGreater(
                    scene_checks.mean(map(scene_checks.top_band(e.CEILING), series)), 0.7)
                self.assertGreater(
                    scene_checks.mean(map(scene_checks.bottom_band(e.FLOOR), series)), 0.6)
                with e.key_held(server, "Escape", window):
                    self.assertEqual(program.wait_exit(), 0)


def with_info_header_size(size):
    return lambda data: data[:14] + struct.pack("<I", size) + data[18:]


def truncated(data):
    return data[:54 + 3 * 16 * 3]  # three of the sixteen rows


if __name__ == "__main__":
    e.main(globals())
