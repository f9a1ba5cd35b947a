"""The programs in the Windows zip as a user gets them: each carries its version resource (the
names, the version, the copyright holder and the licence that Explorer and the Task Manager
show) and a manifest that names the Windows versions it is made for, and none carries symbols
or debugging sections."""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

options = None

# The ids by which a manifest says which Windows versions a program knows: 7, 8, 8.1 and 10
# (which Windows 11 shares). Without them Windows runs a program with compatibility layers.
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
}
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"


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


def licence_and_copyright(licence):
    """The licence's name (the first line of LICENSE), its copyright line and the holder."""
    lines = licence.splitlines()
    copyright_line = next(line for line in lines if line.startswith("Copyright "))
    holder = copyright_line.split(" ", 3)[3]  # Copyright (c) YEAR HOLDER
    return lines[0], copyright_line, holder


class WindowsVersionTest(unittest.TestCase):
    def setUp(self):
        self.top = "envmap-%s-windows-x86_64/" % options.version
        self.zip = zipfile.ZipFile(os.path.join(options.build, self.top[:-1] + ".zip"))
        self.addCleanup(self.zip.close)
        with open(os.path.join(options.source_root, "LICENSE")) as licence:
            self.licence, self.copyright, self.holder = licence_and_copyright(licence.read())

    def program(self, name):
        return self.zip.read(self.top + "%s.exe" % name)

    def resource(self, name, kind):
        """The raw resources of one type in a program of the zip."""
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, name + ".exe")
            with open(path, "wb") as exe:
                exe.write(self.program(name))
            return subprocess.run(["wrestool", "-x", "--raw", "--type=%d" % kind, path],
                                  check=True, stdout=subprocess.PIPE).stdout

    def test_each_program_names_itself_and_its_version(self):
        numbers = tuple(int(n) for n in options.version.split(".")) + (0,)
        for name, description in options.programs:
            with self.subTest(name):
                resource = self.resource(name, 16)  # RT_VERSION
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
                    "CompanyName": self.holder,
                    "LegalCopyright": "%s. %s" % (self.copyright, self.licence),
                }
                for key, text in expected.items():
                    self.assertEqual(texts.get((german, key)), text, key)

    def test_each_program_names_the_windows_versions_it_is_made_for(self):
        for name, _ in options.programs:
            with self.subTest(name):
                manifest = ElementTree.fromstring(self.resource(name, 24))  # RT_MANIFEST
                ids = {element.get("Id") for element in
                       manifest.iter(COMPATIBILITY + "supportedOS")}
                self.assertEqual(ids, SUPPORTED_OS)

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
        self.assertEqual(self.zip.read(self.top + "licences/envmap.txt"), expected)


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
