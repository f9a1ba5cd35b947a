"""The programs in the Windows zip as a user gets them: each carries its version resource (the
names and the version that Explorer and the Task Manager show), and none carries symbols or
debugging sections."""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

options = None


def version_strings(resource):
    """The StringFileInfo texts and the fixed file version of a raw VS_VERSIONINFO resource."""

    def block(at):
        length, value_length, kind = struct.unpack_from("<HHH", resource, at)
        end = at + length
        key_end = at + 6
        while resource[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = resource[at + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        size = value_length * 2 if kind == 1 else value_length
        value = resource[value_at:value_at + size]
        children = []
        child = (value_at + size + 3) & ~3
        while child < end:
            children.append(block(child))
            child = (child + struct.unpack_from("<H", resource, child)[0] + 3) & ~3
        return key, kind, value, children

    key, _kind, fixed, children = block(0)
    if key != "VS_VERSION_INFO" or struct.unpack_from("<I", fixed, 0)[0] != 0xFEEF04BD:
        raise AssertionError("no VS_VERSIONINFO resource")
    ms, ls = struct.unpack_from("<II", fixed, 8)
    numbers = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    texts = {}
    for name, _, _, tables in children:
        if name == "StringFileInfo":
            for language, _, _, values in tables:
                for value_key, kind, value, _ in values:
                    texts[(language, value_key)] = value.decode("utf-16-le").rstrip("\0")
    return numbers, texts


def pe_symbols_and_sections(data):
    """The COFF symbol count of a PE file and the names of its sections (a name of the string
    table, "/4" and so on, is a long one, which only the debugging sections have)."""
    header = struct.unpack_from("<I", data, 0x3C)[0]
    sections, _, _, symbols = struct.unpack_from("<HIII", data, header + 6)[:4]
    optional_size = struct.unpack_from("<H", data, header + 20)[0]
    table = header + 24 + optional_size
    names = [data[table + 40 * i:table + 40 * i + 8].rstrip(b"\0").decode()
             for i in range(sections)]
    return symbols, names


class WindowsVersionTest(unittest.TestCase):
    def setUp(self):
        self.zip = zipfile.ZipFile(os.path.join(options.build, "envmap-windows.zip"))
        self.addCleanup(self.zip.close)

    def program(self, name):
        return self.zip.read("envmap-windows/%s.exe" % name)

    def test_each_program_names_itself_and_its_version(self):
        numbers = tuple(int(n) for n in options.version.split(".")) + (0,)
        for name, description in options.programs:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, name + ".exe")
                with open(path, "wb") as exe:
                    exe.write(self.program(name))
                resource = subprocess.run(["wrestool", "-x", "--raw", "--type=16", path],
                                          check=True, stdout=subprocess.PIPE).stdout
                self.assertTrue(resource, "no version resource in %s.exe" % name)
                fixed, texts = version_strings(resource)
                self.assertEqual(fixed, numbers[:4])
                german = "040704B0"  # German, UTF-16
                expected = {
                    "ProductName": options.product,
                    "FileDescription": description,
                    "FileVersion": options.version,
                    "ProductVersion": options.version,
                    "InternalName": name,
                    "OriginalFilename": name + ".exe",
                }
                for key, text in expected.items():
                    self.assertEqual(texts.get((german, key)), text, key)

    def test_the_programs_in_the_zip_carry_no_symbols_and_no_debugging_sections(self):
        for name, _ in options.programs:
            with self.subTest(name):
                symbols, sections = pe_symbols_and_sections(self.program(name))
                self.assertEqual(symbols, 0, "a symbol table")
                debugging = [s for s in sections if s.startswith(("/", ".debug"))]
                self.assertEqual(debugging, [], "debugging sections")
                self.assertIn(".rsrc", sections)

    def test_the_zip_carries_the_projects_licence(self):
        with open(os.path.join(options.source_root, "LICENSE"), "rb") as licence:
            expected = licence.read().replace(b"\n", b"\r\n")
        self.assertEqual(self.zip.read("envmap-windows/licences/envmap.txt"), expected)


if __name__ == "__main__":
    # test_windows_version.py --build DIR --source-root DIR --version X.Y.Z --product TEXT
    #     --program NAME DESCRIPTION ... [unittest arguments]
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source-root", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--product", required=True)
    parser.add_argument("--program", nargs=2, action="append", dest="programs", required=True)
    options, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
