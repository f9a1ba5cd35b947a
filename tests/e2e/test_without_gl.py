"""X servers that give the program no OpenGL: one without the GLX extension, and one of 8-bit
depth, which has no visual of 32-bit colour (nor GLX). The window can be made there, but no
pixel format fits it: the program says so in its one box and ends with 0."""

import unittest

import support as e
from support.boxes import ERROR_CAPTION, IDOK, NO_PIXEL_FORMAT


class WithoutGlTest(unittest.TestCase):
    def check_the_one_box(self, server_args, check_server):
        with e.Session(server_args=server_args) as session:
            server = session.server
            check_server(server)
            program = session.start()
            box = e.wait_for_box(server, ERROR_CAPTION, program, 1)
            self.assertEqual(program.watch.update().boxes, [(ERROR_CAPTION, NO_PIXEL_FORMAT)])
            self.assertEqual(e.demo_windows(server), [], "the window outlives its set-up")
            e.answer_box(server, box, "Return", program)
            self.assertEqual(program.wait_exit(), 0)
            watch = program.watch.update()
            self.assertEqual(watch.boxes, [(ERROR_CAPTION, NO_PIXEL_FORMAT)])
            self.assertEqual(watch.answers, [IDOK])
            self.assertEqual(watch.frames, 0)

    def test_a_server_without_glx(self):
        def lacks_glx(server):
            extensions = server.run(["xdpyinfo", "-queryExtensions"]).stdout.decode()
            self.assertNotIn("GLX", extensions)

        self.check_the_one_box(["-extension", "GLX"], lacks_glx)

    def test_a_server_of_8_bit_depth(self):
        def is_8_bit(server):
            info = server.run(["xdpyinfo"]).stdout.decode()
            self.assertRegex(info, r"depth of root window:\s+8 planes")

        self.check_the_one_box(["-screen", "0", "1280x1024x8"], is_8_bit)


if __name__ == "__main__":
    e.main(globals())
