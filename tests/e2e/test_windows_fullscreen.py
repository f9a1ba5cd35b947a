"""The Windows build of one program under Wine, on Xorg with the dummy video driver, which offers
640x480: F8 really switches the display mode, and the next F8 brings the desktop mode back."""

import unittest

import e2e_support as e
import scene_checks
import wine_support as w


class WindowsFullScreenTest(unittest.TestCase):
    def test_f8_switches_the_display_mode_and_back(self):
        with w.World("xorg") as world, world.case() as case:
            server = case.server
            self.assertEqual(e.display_mode(server), scene_checks.DESKTOP)
            program, window = case.start_drawing()
            self.assertEqual((window.width, window.height), (800, 600))
            scene_checks.check_drawing(self, server, program, window)
            scene_checks.check_full_screen_round_trips(self, server, program, window, 2)


if __name__ == "__main__":
    w.main(globals())
