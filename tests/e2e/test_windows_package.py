"""What tools/build_windows.sh leaves in build-windows/: programs that need nothing but Windows
itself and carry no time stamp, a zip named for the version with everything a user needs
beside them, and SHA256SUMS for the zip."""

import hashlib
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

from support.pictures import LOAD_ORDER

# DLLs that every 64-bit Windows has: the programs may import these and no others (no C++
# run-time, no freeglut, no SDL).
SYSTEM_DLLS = {"advapi32.dll", "gdi32.dll", "glu32.dll", "kernel32.dll", "msvcrt.dll",
               "opengl32.dll", "user32.dll", "winmm.dll"}
PROGRAMS = ["envmap_faces.exe", "envmap_64.exe", "envmap_128.exe"]
PICTURES = LOAD_ORDER  # the program's own list (textures/scene_pictures.h)
LICENCES = ["envmap.txt", "freeglut.txt", "mingw-w64-runtime.txt", "gcc-runtime.txt"]

build = None
source_root = None
version = None


def package_name():
    """The zip's name without .zip, and the folder it unpacks to."""
    return "envmap-%s-windows-x86_64" % version


def pe_imports(path):
    """The names of the DLLs a 64-bit PE file imports, read from its import directory."""
    with open(path, "rb") as pe:
        data = pe.read()
    header = struct.unpack_from("<I", data, 0x3C)[0]
    if data[header:header + 4] != b"PE\0\0":
        raise AssertionError("%s is no PE file" % path)
    sections = struct.unpack_from("<H", data, header + 6)[0]
    optional_size = struct.unpack_from("<H", data, header + 20)[0]
    optional = header + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x20B:
        raise AssertionError("%s is not a 64-bit program" % path)
    subsystem = struct.unpack_from("<H", data, optional + 68)[0]
    import_rva = struct.unpack_from("<I", data, optional + 112 + 8)[0]
    table = optional + optional_size
    spans = [struct.unpack_from("<IIII", data, table + 40 * i + 8) for i in range(sections)]

    def offset(rva):
        for size, address, _raw_size, raw in spans:
            if address <= rva < address + max(size, _raw_size):
                return raw + rva - address
        raise AssertionError("address %#x lies in no section" % rva)

    names = []
    at = offset(import_rva)
    while True:
        name_rva = struct.unpack_from("<I", data, at + 12)[0]
        if name_rva == 0:
            break
        start = offset(name_rva)
        names.append(data[start:data.index(b"\0", start)].decode().lower())
        at += 20
    return subsystem, names


def time_stamp(data):
    """The TimeDateStamp of a PE file's header."""
    header = struct.unpack_from("<I", data, 0x3C)[0]
    return struct.unpack_from("<I", data, header + 8)[0]


class WindowsPackageTest(unittest.TestCase):
    def test_the_programs_are_gui_programs_that_need_only_windows(self):
        for name in PROGRAMS:
            with self.subTest(name):
                subsystem, imports = pe_imports(os.path.join(build, name))
                self.assertEqual(subsystem, 2, "not a GUI program (IMAGE_SUBSYSTEM_WINDOWS_GUI)")
                self.assertLessEqual(set(imports), SYSTEM_DLLS,
                                     "DLLs that a bare Windows does not have")
                self.assertIn("opengl32.dll", imports)

    def test_the_programs_carry_no_time_stamp(self):
        # The link time in the header would make every build differ from the one before.
        for name in PROGRAMS:
            with self.subTest(name), open(os.path.join(build, name), "rb") as program:
                self.assertEqual(time_stamp(program.read()), 0)

    def test_sha256sums_names_the_zip_with_its_digest(self):
        with open(os.path.join(build, "SHA256SUMS")) as sums:
            lines = sums.read().splitlines()
        with open(os.path.join(build, package_name() + ".zip"), "rb") as package:
            digest = hashlib.sha256(package.read()).hexdigest()
        self.assertEqual(lines, ["%s  %s.zip" % (digest, package_name())])

    def test_the_zip_holds_the_programs_with_data_a_text_and_the_licences(self):
        with zipfile.ZipFile(os.path.join(build, package_name() + ".zip")) as package:
            names = set(package.namelist())
            top = package_name() + "/"
            expected = ([top + p for p in PROGRAMS] + [top + "data/" + p for p in PICTURES] +
                        [top + "README.txt"] + [top + "licences/" + l for l in LICENCES])
            for name in expected:
                self.assertIn(name, names)
            for name in PROGRAMS:
                # The zip's programs are the built ones stripped, which keep their symbols;
                # strip puts the time of its run into the header unless SOURCE_DATE_EPOCH
                # says otherwise, and the zip's must carry none either.
                with tempfile.TemporaryDirectory() as folder:
                    stripped = os.path.join(folder, name)
                    subprocess.run(["x86_64-w64-mingw32-strip", "-o", stripped,
                                    os.path.join(build, name)], check=True,
                                   env=dict(os.environ, SOURCE_DATE_EPOCH="0"))
                    with open(stripped, "rb") as built:
                        self.assertEqual(package.read(top + name), built.read(), name)
            for name in PICTURES:
                with open(os.path.join(source_root, "data", name), "rb") as picture:
                    self.assertEqual(package.read(top + "data/" + name), picture.read(), name)
            self.assertIn(b"Permission is hereby granted",
                          package.read(top + "licences/freeglut.txt"))
            self.assertIn(b"GCC RUNTIME LIBRARY EXCEPTION",
                          package.read(top + "licences/gcc-runtime.txt").upper())
            self.assertIn(b"mingw-w64", package.read(top + "licences/mingw-w64-runtime.txt"))

    def test_the_text_says_version_start_folder_boxes_and_windows_version(self):
        with zipfile.ZipFile(os.path.join(build, package_name() + ".zip")) as package:
            text = package.read(package_name() + "/README.txt").decode("utf-8")
        self.assertNotIn("@", text, "a placeholder left in the text")
        self.assertTrue(all(line.endswith("\r") for line in text.split("\n")[:-1]),
                        "lines that Notepad of older Windows runs together")
        for needed in ["Version " + version, "F8", '"Start in"', "data",
                       "Failed to open DIB file ./data/skybox1.bmp.", "Windows 10 version 1903"]:
            self.assertIn(needed, text)


if __name__ == "__main__":
    # test_windows_package.py WINDOWS_BUILD_FOLDER SOURCE_ROOT VERSION [unittest arguments]
    build, source_root = (os.path.abspath(a) for a in sys.argv[1:3])
    version = sys.argv[3]
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:])
