"""F8 on an X server that offers 640x480 (Xorg with the dummy video driver): the display really
changes mode, a full-screen window covers it, and the next F8 brings the desktop mode back."""

import unittest

import e2e_support as e
import scene_checks

DESKTOP = (1280, 1024)
FULL_SCREEN = (640, 480)


class FullScreenTest(unittest.TestCase):
    def switch(self, server, program, window, expect_mode):
        """F8, held until the new window is up in the expected display mode."""
        new_window = e.switch_display_mode(server, program, window, expect_mode)
        self.assertEqual((new_window.width, new_window.height), FULL_SCREEN)
        return new_window

    def test_f8_switches_the_display_mode_and_back(self):
        with e.Session("xorg") as session:
            server = session.server
            self.assertEqual(e.display_mode(server), DESKTOP)
            program, window = session.start_drawing()
            self.assertEqual((window.width, window.height), (800, 600))
            scene_checks.check_drawing(self, server, program, window)

            for _ in range(3):
                window = self.switch(server, program, window, FULL_SCREEN)
                # The full-screen window covers the whole 640x480 display.
                self.assertEqual((window.x, window.y), (0, 0))
                root = e.Image.grab(server, None)
                self.assertEqual((root.width, root.height), FULL_SCREEN,
                                 "the screen is not 640x480")
                scene_checks.check_textured(self, server, program, window)

                window = self.switch(server, program, window, DESKTOP)
                scene_checks.check_textured(self, server, program, window)

            # Ending in full screen gives the desktop its mode back as well. Escape comes at
            # once, while the new window is still settling: a key pressed then counts too.
            window = self.switch(server, program, window, FULL_SCREEN)
            with e.key_held(server, "Escape", window):
                self.assertEqual(program.wait_exit(), 0)
            self.assertEqual(e.display_mode(server), DESKTOP)
            self.assertEqual(program.watch.update().boxes, [])


if __name__ == "__main__":
    e.main(globals())
