"""The Windows backend's file reading (tests/platform/win32/win32_file_test.cpp), run under Wine
in a prefix of its own: what opens, what is refused at once, and the sharing with readers only.
"""

import os
import subprocess
import unittest

import support as e
from support import wine as w


class WindowsFilesTest(unittest.TestCase):
    def test_the_image_loaders_files_on_windows(self):
        with w.World() as world, world.session(data=None) as session:
            result = subprocess.run([w.WINE, w.windows_path(e.options().program)],
                                    cwd=session.folder, env=world.prefix.env(),
                                    stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    timeout=120 * e.TIME_SCALE)
            output = result.stdout.decode("utf-8", "replace")
            print(output)
            self.assertNotIn("FAIL", output)
            self.assertRegex(output, r"\n[1-9][0-9]* passed, 0 failed")
            self.assertEqual(result.returncode, 0)


if __name__ == "__main__":
    e.main(globals())
