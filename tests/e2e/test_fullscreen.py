"""F8 on an X server that offers 640x480 (Xorg with the dummy video driver): the display really
changes mode, a full-screen window covers it, and the next F8 brings the desktop mode back (the
case is in support/both_builds.py, shared with the Windows build)."""

import unittest

import support as e
from support import both_builds


class FullScreenTest(both_builds.FullScreenCases, unittest.TestCase):
    def session(self, **kwargs):
        return e.Session("xorg", **kwargs)


if __name__ == "__main__":
    e.main(globals())
