"""The Windows build made again from a copy of the source in another folder, later, under
another umask and time zone: the programs, the zip and SHA256SUMS must be the same bytes as
those of build-windows/ (tools/build_windows.sh)."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

build = None
source_root = None
version = None


def outputs():
    """The files of a Windows build that a user gets, or that name what the user gets."""
    return (["envmap_faces.exe", "envmap_64.exe", "envmap_128.exe", "SHA256SUMS"] +
            ["envmap-%s-windows-x86_64.zip" % version])


def copy_source(into):
    """The project's source without its build folders and history, with ../shared beside it
    as the build looks for freeglut there."""
    def ignore(folder, names):
        top = os.path.samefile(folder, source_root)
        return [n for n in names if n == ".git" or (top and n.startswith("build"))]

    shutil.copytree(source_root, os.path.join(into, "envmap-again"), ignore=ignore)
    os.symlink(os.path.realpath(os.path.join(source_root, "..", "shared")),
               os.path.join(into, "shared"))
    return os.path.join(into, "envmap-again")


class WindowsReproducibleTest(unittest.TestCase):
    def test_a_second_build_elsewhere_gives_the_same_bytes(self):
        if not os.path.isdir(os.path.join(source_root, "..", "shared", "freeglut-3.4.0")):
            raise unittest.SkipTest("no ../shared/freeglut-3.4.0 beside the project")
        with tempfile.TemporaryDirectory() as folder:
            again = copy_source(folder)
            env = dict(os.environ, TZ="Pacific/Kiritimati", ENVMAP_JOBS=os.environ.get(
                "ENVMAP_JOBS", "4"))
            env.pop("SOURCE_DATE_EPOCH", None)
            result = subprocess.run(
                ["sh", "-c", 'umask 077 && exec "$0"', os.path.join(again, "tools",
                                                                  "build_windows.sh")],
                env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            self.assertEqual(result.returncode, 0, result.stdout.decode(errors="replace")[-3000:])
            for name in outputs():
                with self.subTest(name):
                    with open(os.path.join(build, name), "rb") as first, \
                            open(os.path.join(again, "build-windows", name), "rb") as second:
                        self.assertTrue(first.read() == second.read(),
                                        "%s differs between the two builds" % name)


if __name__ == "__main__":
    # test_windows_reproducible.py WINDOWS_BUILD_FOLDER SOURCE_ROOT VERSION [unittest arguments]
    build, source_root = (os.path.abspath(a) for a in sys.argv[1:3])
    version = sys.argv[3]
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:])
