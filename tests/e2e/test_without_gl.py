"""X servers that give the program no OpenGL: one without the GLX extension, and one of 8-bit
depth, which has no visual of 32-bit colour (nor GLX). The window can be made there, but no
pixel format fits it: the program says so in its one box and ends with 0. So too where the
server refuses the GL context or the driver asked for cannot serve: the box of the step that
failed, and no X error ends the program."""

import unittest

import support as e
from support.boxes import ERROR_CAPTION, IDOK, NO_CONTEXT, NO_PIXEL_FORMAT

# Ways of rendering that Xvfb refuses: indirect rendering, asked for, or Mesa's fallback to it
# where the driver asked for cannot serve (zink finds no Vulkan device; swrast and a made-up
# name are no drivers Mesa has here). The server answers the GL context's request with an X
# error, and the context's step fails.
REFUSED = [
    ("indirect rendering", {"LIBGL_ALWAYS_INDIRECT": "1"}),
    ("zink without Vulkan", {"GALLIUM_DRIVER": "zink"}),
    ("swrast", {"GALLIUM_DRIVER": "swrast"}),
    ("a driver that does not exist", {"GALLIUM_DRIVER": "no_such_driver"}),
]


class WithoutGlTest(unittest.TestCase):
    def check_the_one_box(self, server_args, check_server, env=None, text=NO_PIXEL_FORMAT):
        with e.Session(server_args=server_args) as session:
            server = session.server
            check_server(server)
            program = session.start(env=env)
            box = e.wait_for_box(server, ERROR_CAPTION, program, 1)
            self.assertEqual(program.watch.update().boxes, [(ERROR_CAPTION, text)])
            self.assertEqual(e.demo_windows(server), [], "the window outlives its set-up")
            e.answer_box(server, box, "Return", program)
            self.assertEqual(program.wait_exit(), 0)
            watch = program.watch.update()
            self.assertEqual(watch.boxes, [(ERROR_CAPTION, text)])
            self.assertEqual(watch.answers, [IDOK])
            self.assertEqual(watch.frames, 0)
            self.assertNotIn("X Error", program.output())

    def test_a_refused_context_or_driver(self):
        for what, env in REFUSED:
            with self.subTest(what):
                self.check_the_one_box([], lambda server: None, env, NO_CONTEXT)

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
