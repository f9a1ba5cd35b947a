"""The pictures a test puts in the program's data/ folder: flat greys of their own, written as
the 24-bit bottom-up BMP files the program reads, the colours they show on the screen, and the
ways a test breaks one."""

import os
import re
import struct


def write_bmp(path, width, height, colour_at):
    """A 24-bit bottom-up Windows BMP; colour_at(x, y) counts y from the bottom row."""
    row_size = (3 * width + 3) // 4 * 4
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            r, g, b = colour_at(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", HEADERS_BYTES + len(data), 0, 0, HEADERS_BYTES)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + data)


def scene_pictures():
    """The names of the program's picture files in the order it loads them, read from its one
    list (textures/scene_pictures.h, a flat table of "./data/NAME" strings) in the source tree
    that holds this file."""
    folder = os.path.dirname(os.path.abspath(__file__))
    while not os.path.exists(os.path.join(folder, "textures", "scene_pictures.h")):
        parent = os.path.dirname(folder)
        if parent == folder:
            raise RuntimeError("textures/scene_pictures.h not found above " + __file__)
        folder = parent
    with open(os.path.join(folder, "textures", "scene_pictures.h"), encoding="utf-8") as header:
        return re.findall(r'"\./data/([^"]+)"', header.read())


# Every test picture is a flat grey of its own, so the scene's own colours stand out: the
# spheres tint what they mirror (yellow for sphere 0, cyan for sphere 1), the cubes are
# saturated, and a surface without its picture is pure white. In load order: the four walls,
# ceiling, ground, the marble floor.
LOAD_ORDER = scene_pictures()
PICTURE_GREYS = dict(zip(LOAD_ORDER, (196, 184, 172, 160, 232, 212, 96)))
assert len(LOAD_ORDER) == len(PICTURE_GREYS) == 7, LOAD_ORDER
CEILING = (232,) * 3
FLOOR = (96,) * 3
WHITE = (255, 255, 255)


# The side of a test picture, unless a test asks for another.
PICTURE_SIZE = 16
# A picture file's two headers: BITMAPFILEHEADER, then BITMAPINFOHEADER, whose first field is
# its own size.
FILE_HEADER_BYTES = 14
HEADERS_BYTES = 54


def make_pictures(folder, leave_out=(), size=PICTURE_SIZE):
    os.makedirs(folder, exist_ok=True)
    for name, grey in PICTURE_GREYS.items():
        if name not in leave_out:
            write_bmp(os.path.join(folder, name), size, size, lambda x, y, g=grey: (g, g, g))


def with_info_header_size(size):
    """A picture whose info header says it has size bytes."""
    return lambda data: (data[:FILE_HEADER_BYTES] + struct.pack("<I", size) +
                         data[FILE_HEADER_BYTES + 4:])


def truncated(data):
    """A picture of PICTURE_SIZE rows cut off after three of them."""
    return data[:HEADERS_BYTES + 3 * PICTURE_SIZE * 3]
