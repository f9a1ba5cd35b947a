"""The Windows build of one program under Wine, on Xorg with the dummy video driver, which offers
640x480: F8 really switches the display mode, and the next F8 brings the desktop mode back (the
case is in support/both_builds.py, shared with the Linux build)."""

import contextlib
import unittest

import support as e
from support import both_builds
from support import wine as w


class WindowsFullScreenTest(both_builds.FullScreenCases, unittest.TestCase):
    # Two round trips, not the Linux build's three: under Wine the test takes about three times
    # as long with two (32 s against 10 s, load 30 to 45).
    ROUND_TRIPS = 2

    @contextlib.contextmanager
    def session(self, **kwargs):
        with w.World("xorg") as world, world.session(**kwargs) as session:
            yield session


if __name__ == "__main__":
    e.main(globals())
