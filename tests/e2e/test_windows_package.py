"""What tools/build_windows.sh leaves in build-windows/: programs that need nothing but Windows
itself, and a zip with everything a user needs beside them."""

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


def without_time_stamp(data):
    """A PE file with its TimeDateStamp and its CheckSum set to 0."""
    header = struct.unpack_from("<I", data, 0x3C)[0]
    data = bytearray(data)
    for at in (header + 8, header + 24 + 64):
        data[at:at + 4] = bytes(4)
    return bytes(data)


class WindowsPackageTest(unittest.TestCase):
    def test_the_programs_are_gui_programs_that_need_only_windows(self):
        for name in PROGRAMS:
            with self.subTest(name):
                subsystem, imports = pe_imports(os.path.join(build, name))
                self.assertEqual(subsystem, 2, "not a GUI program (IMAGE_SUBSYSTEM_WINDOWS_GUI)")
                self.assertLessEqual(set(imports), SYSTEM_DLLS,
                                     "DLLs that a bare Windows does not have")
                self.assertIn("opengl32.dll", imports)

    def test_the_zip_holds_the_programs_with_data_a_text_and_the_licences(self):
        with zipfile.ZipFile(os.path.join(build, "envmap-windows.zip")) as package:
            names = set(package.namelist())
            top = "envmap-windows/"
            expected = ([top + p for p in PROGRAMS] + [top + "data/" + p for p in PICTURES] +
                        [top + "README.txt"] + [top + "licences/" + l for l in LICENCES])
            for name in expected:
                self.assertIn(name, names)
            for name in PROGRAMS:
                # The zip's programs are the built ones stripped; those keep their symbols.
                # strip writes the time of its run into the PE header, and the checksum over
                # it: both are left out.
                with tempfile.TemporaryDirectory() as folder:
                    stripped = os.path.join(folder, name)
                    subprocess.run(["x86_64-w64-mingw32-strip", "-o", stripped,
                                    os.path.join(build, name)], check=True)
                    with open(stripped, "rb") as built:
                        self.assertEqual(without_time_stamp(package.read(top + name)),
                                         without_time_stamp(built.read()), name)
            for name in PICTURES:
                with open(os.path.join(source_root, "data", name), "rb") as picture:
                    self.assertEqual(package.read(top + "data/" + name), picture.read(), name)
            self.assertIn(b"Permission is hereby granted",
                          package.read(top + "licences/freeglut.txt"))
            self.assertIn(b"GCC RUNTIME LIBRARY EXCEPTION",
                          package.read(top + "licences/gcc-runtime.txt").upper())
            self.assertIn(b"mingw-w64", package.read(top + "licences/mingw-w64-runtime.txt"))
            self.assertIn(b"F8", package.read(top + "README.txt"))


if __name__ == "__main__":
    # test_windows_package.py WINDOWS_BUILD_FOLDER SOURCE_ROOT [unittest arguments]
    build, source_root = (os.path.abspath(a) for a in sys.argv[1:3])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
