"""The Windows build of one program under Wine, on Xorg with the dummy video driver, which offers
640x480: F8 really switches the display mode, and the next F8 brings the desktop mode back."""

import unittest

import support as e
from support import scene_checks
from support import wine as w


class WindowsFullScreenTest(unittest.TestCase):
    def test_f8_switches_the_display_mode_and_back(self):
        with w.World("xorg") as world, world.session() as session:
            server = session.server
            self.assertEqual(e.display_mode(server), e.DESKTOP)
            program, window = session.start_drawing()
            self.assertEqual((window.width, window.height), (800, 600))
            scene_checks.check_drawing(self, server, program, window)
            scene_checks.check_full_screen_round_trips(self, server, program, window, 2)


if __name__ == "__main__":
    e.main(globals())
