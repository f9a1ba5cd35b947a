"""The arm64 package of one program under qemu's user-mode emulator, on Xvfb: installed with its
libraries from its Depends in a multiarch Debian root (support/arm64.py), the program draws its
scene with llvmpipe, ends with 0 on Escape and on closing its window, and with its clock frozen
draws the same picture as this machine's build of it. The package holds the same files as this
machine's, the programs aside, byte for byte (SameFilesTest).

All cases of a program share one root: making it and installing the packages takes a
minute."""

import os
import subprocess
import tempfile
import unittest

import support as e
from support import arm64, both_builds, debian_root, frozen_picture

_world = e.SharedWorld(lambda: arm64.World(e.options().package))


def world():
    return _world.get()


def tearDownModule():
    _world.close()


class Arm64Test(both_builds.WindowCases, unittest.TestCase):
    def session(self, **kwargs):
        return world().session(**kwargs)

    def test_the_same_picture_as_this_machines_build(self):
        for ticks in frozen_picture.FROZEN_MOMENTS:
            with self.subTest(ticks=ticks), self.session() as session:
                shots = [frozen_picture.frozen_shot(self, session.server,
                                                    start(frozen_ticks=ticks))[0]
                         for start in (session.start_linux, session.start)]
                frozen_picture.check_same_picture(
                    self, session.folder, ticks,
                    list(zip((debian_root.native_architecture(), arm64.ARCHITECTURE), shots)))


# e_machine of an ELF header (at byte 18, little-endian on both): AArch64.
ELF_MACHINE_AARCH64 = 183


def unpacked(deb, folder):
    """The files of a .deb unpacked in folder: relative path to (kind, content), where a link's
    content is its target and a program's is its ELF machine."""
    subprocess.run(["dpkg-deb", "--extract", deb, folder], check=True)
    files = {}
    for parent, folders, names in os.walk(folder):
        for name in folders + names:
            path = os.path.join(parent, name)
            relative = os.path.relpath(path, folder)
            if os.path.islink(path):
                files[relative] = ("link", os.readlink(path))
            elif os.path.isdir(path):
                files[relative] = ("folder", None)
            else:
                with open(path, "rb") as data:
                    content = data.read()
                if content.startswith(arm64.ELF_MAGIC):
                    files[relative] = ("program", int.from_bytes(content[18:20], "little"))
                else:
                    files[relative] = ("file", content)
    return files


class SameFilesTest(unittest.TestCase):
    """--package: the arm64 package and this machine's package of the programs."""

    def test_the_files_of_this_machines_package_the_same_but_for_the_programs(self):
        arm64_deb, native_deb = e.options().package
        with tempfile.TemporaryDirectory() as folder:
            arm64_files = unpacked(arm64_deb, os.path.join(folder, "arm64"))
            native_files = unpacked(native_deb, os.path.join(folder, "native"))
        self.assertEqual(sorted(arm64_files), sorted(native_files))
        programs = [path for path, (kind, _) in arm64_files.items() if kind == "program"]
        self.assertEqual(len(programs), len(e.options().programs), programs)
        for path, (kind, content) in arm64_files.items():
            with self.subTest(path):
                if kind == "program":
                    self.assertEqual(content, ELF_MACHINE_AARCH64)
                    self.assertNotEqual(native_files[path][1], ELF_MACHINE_AARCH64)
                else:
                    self.assertEqual((kind, content), native_files[path])


if __name__ == "__main__":
    debian_root.in_own_mount_namespace([Arm64Test.__name__])
    e.main(globals())
